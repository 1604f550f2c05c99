// JNI methods of com.nelmo.geometry.NativeVorn4. Fields are looked up by name and signature on every
// call; a class without "vornID" of type int gets 0 and nothing else happens. No C++ exception and no
// JNI call with an exception pending gets past these functions.
#ifdef VORN_HAVE_JNI

#include <jni.h>

#include <new>
#include <string>
#include <vector>

#include "vorn4/hostbridge.h"

namespace {

// Field id in the object's class, or null with the lookup's NoSuchFieldError cleared.
jfieldID field_id(JNIEnv *env, jobject obj, const char *name, const char *sig) {
    jclass cls = env->GetObjectClass(obj);
    jfieldID id = cls ? env->GetFieldID(cls, name, sig) : nullptr;
    if (!id && env->ExceptionCheck()) env->ExceptionClear();
    if (cls) env->DeleteLocalRef(cls);
    return id;
}

// Reports an exhausted native heap to the caller as Java's own error.
jint out_of_memory(JNIEnv *env) {
    if (!env->ExceptionCheck()) {
        jclass cls = env->FindClass("java/lang/OutOfMemoryError");
        if (cls) {
            env->ThrowNew(cls, "libvorn4: native memory exhausted");
            env->DeleteLocalRef(cls);
        }
    }
    return 0;
}

// Code unit of a three-byte modified UTF-8 sequence at p when it encodes a surrogate in [lo, lo + 0x400).
bool surrogate_at(const unsigned char *p, unsigned lo, unsigned &unit) {
    if (p[0] != 0xED || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80) return false;
    unit = 0xD000u | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
    return unit >= lo && unit < lo + 0x400u;
}

// Modified UTF-8 writes a character beyond U+FFFF as two encoded surrogates; file names and every
// other text here are standard UTF-8, which writes it in four bytes. Anything else stays as it is.
void to_standard_utf8(const char *chars, std::string &text) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(chars);
    text.clear();
    while (*p) {
        unsigned hi = 0, lo = 0;
        if (surrogate_at(p, 0xD800u, hi) && surrogate_at(p + 3, 0xDC00u, lo)) {
            const unsigned c = 0x10000u + ((hi - 0xD800u) << 10) + (lo - 0xDC00u);
            text += static_cast<char>(0xF0u | c >> 18);
            text += static_cast<char>(0x80u | (c >> 12 & 0x3Fu));
            text += static_cast<char>(0x80u | (c >> 6 & 0x3Fu));
            text += static_cast<char>(0x80u | (c & 0x3Fu));
            p += 6;
        } else {
            text += static_cast<char>(*p++);
        }
    }
}

// Copies a Java string's characters into text as UTF-8; false with the JVM's exception pending when
// the characters cannot be had.
bool copy_string(JNIEnv *env, jstring s, std::string &text) {
    const char *chars = env->GetStringUTFChars(s, nullptr);
    if (!chars) return false;
    try {
        to_standard_utf8(chars, text);
    } catch (...) {
        env->ReleaseStringUTFChars(s, chars);
        throw;
    }
    env->ReleaseStringUTFChars(s, chars);
    return true;
}

}  // namespace

extern "C" JNIEXPORT jint JNICALL Java_com_nelmo_geometry_NativeVorn4_InitializeVorn4(JNIEnv *env, jobject obj,
                                                                                      jobjectArray stringArray) {
    try {
        const jfieldID vorn_id = field_id(env, obj, "vornID", "I");
        if (!vorn_id) return 0;
        const jint handle = env->GetIntField(obj, vorn_id);

        // The tokens are copied and each element's references released at once, so a long array
        // never exhausts the local reference frame. A null element stays null: vorn_init reports it.
        const jsize n = stringArray ? env->GetArrayLength(stringArray) : 0;
        std::vector<std::string> tokens(static_cast<size_t>(n));
        std::vector<char *> texts(static_cast<size_t>(n), nullptr);
        for (jsize i = 0; i < n; ++i) {
            jobject element = env->GetObjectArrayElement(stringArray, i);
            if (env->ExceptionCheck()) return 0;
            if (!element) continue;
            const bool copied = copy_string(env, static_cast<jstring>(element), tokens[i]);
            env->DeleteLocalRef(element);
            if (!copied) return 0;
            texts[i] = &tokens[i][0];
        }

        const int result = InitVorn4Control(handle, static_cast<int>(n), n > 0 ? texts.data() : nullptr);
        env->SetIntField(obj, vorn_id, result);
        return 1;
    } catch (...) {
        return out_of_memory(env);
    }
}

extern "C" JNIEXPORT jint JNICALL Java_com_nelmo_geometry_NativeVorn4_Initialize(JNIEnv *env, jobject obj, jdouble jlat,
                                                                                 jdouble jlon, jstring pathName) {
    try {
        const jfieldID vorn_id = field_id(env, obj, "vornID", "I");
        if (!vorn_id) return 0;
        const jfieldID zone_id = field_id(env, obj, "zoneID", "I");
        const jint handle = env->GetIntField(obj, vorn_id);

        std::string path;
        const bool have_path = pathName != nullptr;
        if (have_path && !copy_string(env, pathName, path)) return 0;

        // A null path releases the handle's object like any other and gives 0, an unreadable file.
        const int result = Initialize(handle, jlat, jlon, have_path ? &path[0] : nullptr);
        if (zone_id) env->SetIntField(obj, zone_id, result);
        return 1;
    } catch (...) {
        return out_of_memory(env);
    }
}

extern "C" JNIEXPORT jint JNICALL Java_com_nelmo_geometry_NativeVorn4_ClearVorn4(JNIEnv *env, jobject obj) {
    const jfieldID vorn_id = field_id(env, obj, "vornID", "I");
    if (!vorn_id) return 0;
    ClearVorn4Control(env->GetIntField(obj, vorn_id));
    env->SetIntField(obj, vorn_id, 0);
    return 1;
}

extern "C" JNIEXPORT jint JNICALL Java_com_nelmo_geometry_NativeVorn4_ProjectLatLongToNorthEast(JNIEnv *env,
                                                                                                jobject obj,
                                                                                                jdouble jlat,
                                                                                                jdouble jlon) {
    const jfieldID vorn_id = field_id(env, obj, "vornID", "I");
    if (!vorn_id) return 0;
    double north = 0.0, east = 0.0;
    LatLonToNorthEast(env->GetIntField(obj, vorn_id), jlat, jlon, &north, &east);
    if (const jfieldID f = field_id(env, obj, "northing", "D")) env->SetDoubleField(obj, f, north);
    if (const jfieldID f = field_id(env, obj, "easting", "D")) env->SetDoubleField(obj, f, east);
    return 1;
}

#endif
