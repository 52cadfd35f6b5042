package com.kelm.test;

import android.graphics.Rect;

/** The player's view: its visible display frame ends where the soft keyboard begins. */
public class StandInView {
    public static int visibleTop = 0;
    public static int visibleBottom = 0;

    public static void setVisibleFrame(int top, int bottom) {
        visibleTop = top;
        visibleBottom = bottom;
    }

    public void getWindowVisibleDisplayFrame(Rect outRect) {
        outRect.top = visibleTop;
        outRect.bottom = visibleBottom;
    }
}
