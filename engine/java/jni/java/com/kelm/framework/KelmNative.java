package com.kelm.framework;

/** Messages from Java to a method of a named scene object; native code queues them for the main thread. */
public final class KelmNative {
    private KelmNative() {}

    public static native void sendMessage(String gameObject, String method, String argument);
}
