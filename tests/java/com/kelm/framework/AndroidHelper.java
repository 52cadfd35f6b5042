package com.kelm.framework;

import java.nio.charset.StandardCharsets;
import java.util.HashMap;
import java.util.Map;

/** The app package's asset helper, over files the test puts in. */
public final class AndroidHelper {
    private static final Map<String, byte[]> assets = new HashMap<>();

    private AndroidHelper() {}

    public static synchronized void put(String path, byte[] bytes) {
        assets.put(path, bytes);
    }

    public static synchronized byte[] getAssetBytes(String path) {
        if (path.startsWith("broken")) throw new IllegalStateException("cannot read " + path);
        return assets.get(path);
    }

    public static synchronized boolean isAssetExists(String path) {
        return assets.containsKey(path);
    }

    public static synchronized String getAssetString(String path) {
        byte[] b = getAssetBytes(path);
        return b == null ? null : new String(b, StandardCharsets.UTF_8);
    }
}
