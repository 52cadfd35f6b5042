package android.graphics;

/** The platform's rectangle, as far as the keyboard reader uses it. */
public class Rect {
    public int left;
    public int top;
    public int right;
    public int bottom;

    public int height() {
        return bottom - top;
    }
}
