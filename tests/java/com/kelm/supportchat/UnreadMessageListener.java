package com.kelm.supportchat;

/** The chat SDK's unread-count callback. */
public interface UnreadMessageListener {
    void onMessageCountArrived(int msgCount);
}
