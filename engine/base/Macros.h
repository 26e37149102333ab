// Small helper macros in the engine's customary spelling, used by engine and game code alike.
#pragma once

#include <climits>
#include <cstdio>

// Multiplies by pi / 180 as a float: 180 gives about 3.14159. The argument is parenthesised, so a
// sum such as a + b is converted as a whole.
#define CC_DEGREES_TO_RADIANS(angle) ((angle)*0.01745329252f)
// The inverse factor, 180 / pi: 3.14159 gives about 180.
#define CC_RADIANS_TO_DEGREES(angle) ((angle)*57.29577951f)

// Deleting null does nothing, so no test is needed. The do-while makes the body one statement,
// which lets the macro stand with its semicolon in an unbraced if-else. The argument is expanded
// twice: pass a plain variable, not an expression with side effects.
#define CC_SAFE_DELETE(p)                                                                                    \
    do {                                                                                                     \
        delete (p);                                                                                          \
        (p) = nullptr;                                                                                       \
    } while (0)
// For memory from new[] only; mixing the two forms of delete is undefined behaviour.
#define CC_SAFE_DELETE_ARRAY(p)                                                                              \
    do {                                                                                                     \
        delete[](p);                                                                                         \
        (p) = nullptr;                                                                                       \
    } while (0)
// Gives up one reference but leaves the pointer as it was. The release may delete the object, so
// use this where the pointer is not read again.
#define CC_SAFE_RELEASE(p)                                                                                   \
    do {                                                                                                     \
        if (p) {                                                                                             \
            (p)->release();                                                                                  \
        }                                                                                                    \
    } while (0)
// For a pointer that stays in use after the release. It is cleared after the call, so it still
// holds the old address while the object's destructor runs.
#define CC_SAFE_RELEASE_NULL(p)                                                                              \
    do {                                                                                                     \
        if (p) {                                                                                             \
            (p)->release();                                                                                  \
            (p) = nullptr;                                                                                   \
        }                                                                                                    \
    } while (0)
// When replacing a held pointer, retain the new object before releasing the old: if both are the
// same object with a count of 1, the other order would delete it first.
#define CC_SAFE_RETAIN(p)                                                                                    \
    do {                                                                                                     \
        if (p) {                                                                                             \
            (p)->retain();                                                                                   \
        }                                                                                                    \
    } while (0)

// Trailing arguments are fixed at bind time, and ## drops the comma when there are none. A target
// given as a pointer is copied, not retained, so the object must outlive the callback.
#define CC_CALLBACK_0(selector, target, ...) std::bind(&selector, target, ##__VA_ARGS__)
// The caller's argument comes first, the fixed ones after it: CC_CALLBACK_1(A::f, this, 7) called
// with 3 runs this->f(3, 7).
#define CC_CALLBACK_1(selector, target, ...)                                                                 \
    std::bind(&selector, target, std::placeholders::_1, ##__VA_ARGS__)
#define CC_CALLBACK_2(selector, target, ...)                                                                 \
    std::bind(&selector, target, std::placeholders::_1, std::placeholders::_2, ##__VA_ARGS__)

// One below the largest unsigned value, so adding one to it does not wrap to 0.
#define CC_REPEAT_FOREVER (UINT_MAX - 1)

// The usual two-step construction: new, init, autorelease; null when init fails.
#define CREATE_FUNC(__TYPE__)                                                                                \
    static __TYPE__* create()                                                                                \
    {                                                                                                        \
        __TYPE__* pRet = new (std::nothrow) __TYPE__();                                                      \
        if (pRet && pRet->init()) {                                                                          \
            pRet->autorelease();                                                                             \
            return pRet;                                                                                     \
        }                                                                                                    \
        delete pRet;                                                                                         \
        return nullptr;                                                                                      \
    }

// Takes a printf format and its arguments; the newline is added here, so messages leave it out.
#define CCLOG(...)                                                                                           \
    do {                                                                                                     \
        std::fprintf(stderr, __VA_ARGS__);                                                                   \
        std::fputc('\n', stderr);                                                                            \
    } while (0)
// Prints exactly as CCLOG does, with no mark of severity.
#define CCLOGWARN(...) CCLOG(__VA_ARGS__)
#define CCLOGERROR(...) CCLOG(__VA_ARGS__)
// Only logs: execution goes on after a failed condition, so the code behind it must still cope
// with that case. The condition is evaluated in every build, unlike the standard assert under
// NDEBUG.
#define CCASSERT(cond, msg)                                                                                  \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            CCLOG("Assert failed: %s", msg);                                                                 \
        }                                                                                                    \
    } while (0)
