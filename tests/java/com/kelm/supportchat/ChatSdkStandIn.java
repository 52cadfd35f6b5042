package com.kelm.supportchat;

/** Reports unread counts to a listener, as the chat SDK does, on a thread of its own. */
public final class ChatSdkStandIn {
    private ChatSdkStandIn() {}

    public static void reportOnThread(UnreadMessageListener listener, int count) throws InterruptedException {
        Thread t = new Thread(() -> listener.onMessageCountArrived(count), "chat-sdk");
        t.start();
        t.join();
    }
}
