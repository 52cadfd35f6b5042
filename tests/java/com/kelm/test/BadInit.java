package com.kelm.test;

/** A class whose initialiser fails: reading its field raises ExceptionInInitializerError. */
public class BadInit {
    public static int value = fail();

    private static int fail() {
        throw new IllegalStateException("bad init");
    }
}
