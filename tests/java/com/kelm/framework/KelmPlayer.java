package com.kelm.framework;

/** The engine's player class: its static field names the current activity. */
public class KelmPlayer {
    public static Object currentActivity;

    public String viewName() {
        return "player view";
    }
}
