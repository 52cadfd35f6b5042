package com.kelm.framework;

import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;
import java.lang.reflect.Proxy;

/** A Java interface implemented by native code: every interface call reaches the native handler. */
public final class KelmProxy implements InvocationHandler {
    private final long handle;

    private KelmProxy(long handle) {
        this.handle = handle;
    }

    public static Object create(Class<?> iface, long handle) {
        return Proxy.newProxyInstance(iface.getClassLoader(), new Class<?>[] {iface}, new KelmProxy(handle));
    }

    private static native Object invoke0(long handle, String method, Object[] args);

    @Override
    public Object invoke(Object proxy, Method method, Object[] args) throws Throwable {
        if (method.getDeclaringClass() == Object.class) {
            switch (method.getName()) {
                case "hashCode":
                    return System.identityHashCode(proxy);
                case "equals":
                    return proxy == args[0];
                default:
                    return "KelmProxy#" + handle;
            }
        }
        Object result = invoke0(handle, method.getName(), args == null ? new Object[0] : args);
        return fit(result, method.getReturnType());
    }

    // Native answers come as Boolean, Integer, Long, Double, String, byte[] or objects; a
    // primitive result the handler left null or gave in another width is made to fit.
    private static Object fit(Object r, Class<?> type) {
        if (!type.isPrimitive() || type == void.class) return r;
        if (type == boolean.class) return r instanceof Boolean ? r : Boolean.FALSE;
        Number n = r instanceof Number ? (Number) r : Integer.valueOf(0);
        if (type == int.class) return n.intValue();
        if (type == long.class) return n.longValue();
        if (type == double.class) return n.doubleValue();
        if (type == float.class) return n.floatValue();
        if (type == short.class) return n.shortValue();
        if (type == byte.class) return n.byteValue();
        return (char) n.intValue();
    }
}
