package com.kelm.test;

import java.util.ArrayList;
import java.util.List;
import java.util.Map;

/** Small members for the bridge's own tests: overloads, fields, echoes, failures. */
public class Probe {
    public static int counter = 7;
    public static final String GREETING = "héllo ✓ 𝄞";
    public long wide = 1L << 40;
    public double ratio = 0.25;
    public String label;
    public List<String> seen = new ArrayList<>();

    public Probe() {
        label = "default";
    }

    public Probe(String label) {
        this.label = label;
    }

    public Probe(int value) {
        if (value < 0) throw new IllegalArgumentException("negative probe " + value);
        this.label = "int:" + value;
    }

    public static String kind(int v) {
        return "int";
    }

    public static String kind(boolean v) {
        return "boolean";
    }

    public static String kind(String v) {
        return "String";
    }

    public static String kind(Object v) {
        return v == null ? "Object:null" : "Object:" + v.getClass().getName();
    }

    public static String echo(String s) {
        return s;
    }

    // The UTF-16 units of s, as hex, to see what arrived.
    public static String units(String s) {
        StringBuilder b = new StringBuilder();
        for (char c : s.toCharArray()) b.append(String.format("%04x ", (int) c));
        return b.toString().trim();
    }

    public static byte[] reverse(byte[] bytes) {
        byte[] out = new byte[bytes.length];
        for (int i = 0; i < bytes.length; i++) out[i] = bytes[bytes.length - 1 - i];
        return out;
    }

    public static long twice(long v) {
        return 2 * v;
    }

    public static double half(double v) {
        return v / 2;
    }

    public static void staticBoom() {
        throw new UnsupportedOperationException("static boom");
    }

    public void boom() {
        throw new IllegalStateException("instance boom");
    }

    public String describe(Map<String, Object> map) {
        return new java.util.TreeMap<>(map).toString();
    }

    public int add(int a, int b) {
        return a + b;
    }

    public String join(String a, Object b) {
        return a + "+" + b;
    }
}
