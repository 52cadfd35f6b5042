package com.kelm.framework;

/** The engine's player class: its static field names the current activity. */
public class KelmPlayer {
    public static Object currentActivity;

    private final com.kelm.test.StandInView view = new com.kelm.test.StandInView();

    public Object getView() {
        return view;
    }

    public String viewName() {
        return "player view";
    }
}
