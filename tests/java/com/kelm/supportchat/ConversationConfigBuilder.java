package com.kelm.supportchat;

/** The chat SDK's conversation-configuration builder; "build" describes what it was given. */
public class ConversationConfigBuilder {
    public Object build(int showType, boolean flag, String welcomeMessage, String extra) {
        return "config:" + showType + ":" + flag + ":" + welcomeMessage + ":" + extra;
    }
}
