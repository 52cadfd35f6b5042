package com.kelm.supportchat;

/** The chat SDK's conversation-configuration builder. */
public class ConversationConfigBuilder {
    public static final class Config {
        public final int showType;
        public final boolean flag;
        public final String welcomeMessage;
        public final String extra;

        Config(int showType, boolean flag, String welcomeMessage, String extra) {
            this.showType = showType;
            this.flag = flag;
            this.welcomeMessage = welcomeMessage;
            this.extra = extra;
        }
    }

    public Object build(int showType, boolean flag, String welcomeMessage, String extra) {
        return new Config(showType, flag, welcomeMessage, extra);
    }
}
