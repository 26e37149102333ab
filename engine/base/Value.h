// A tagged value for property lists and loose settings: scalars, strings, vectors and maps of
// further values. Conversions between kinds follow the plist habits (a string "12" reads as 12).
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace cocos2d {

// Declared ahead because the container typedefs name Value and the class in turn uses them.
class Value;

typedef std::vector<Value> ValueVector;
typedef std::unordered_map<std::string, Value> ValueMap;
typedef std::unordered_map<int, Value> ValueMapIntKey;

class Value {
public:
    enum class Type {
        NONE = 0,
        BYTE,
        INTEGER,
        UNSIGNED,
        FLOAT,
        DOUBLE,
        BOOLEAN,
        STRING,
        VECTOR,
        MAP,
        INT_KEY_MAP
    };

    static const Value Null;

    Value();
    // The converting constructors are explicit, so a plain number does not become a Value by
    // itself: a ValueVector takes push_back(Value(3)), not push_back(3).
    explicit Value(unsigned char v);
    explicit Value(int v);
    explicit Value(unsigned int v);
    explicit Value(float v);
    explicit Value(double v);
    explicit Value(bool v);
    // Without this overload a string literal would pick the bool constructor, since pointer to
    // bool is a built-in conversion and beats the one to std::string.
    explicit Value(const char* v);
    explicit Value(const std::string& v);
    explicit Value(const ValueVector& v);
    explicit Value(ValueVector&& v);
    explicit Value(const ValueMap& v);
    explicit Value(ValueMap&& v);
    explicit Value(const ValueMapIntKey& v);
    explicit Value(ValueMapIntKey&& v);
    Value(const Value& other);
    // Being noexcept lets a growing ValueVector move its elements instead of copying whole trees.
    Value(Value&& other) noexcept;
    ~Value();

    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    Value& operator=(unsigned char v);
    Value& operator=(int v);
    Value& operator=(unsigned int v);
    Value& operator=(float v);
    Value& operator=(double v);
    Value& operator=(bool v);
    Value& operator=(const char* v);
    Value& operator=(const std::string& v);
    Value& operator=(const ValueVector& v);
    Value& operator=(ValueVector&& v);
    Value& operator=(const ValueMap& v);
    Value& operator=(ValueMap&& v);
    // A temporary int-key map binds here too and cannot be moved from; to move one in, assign
    // Value(std::move(map)).
    Value& operator=(const ValueMapIntKey& v);

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    unsigned char asByte() const;
    int asInt() const;
    unsigned int asUnsignedInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;

    // Accessing the wrong kind converts this value into an empty container of the asked kind
    // (non-const) or returns a shared empty one (const).
    ValueVector& asValueVector();
    const ValueVector& asValueVector() const;
    ValueMap& asValueMap();
    const ValueMap& asValueMap() const;
    ValueMapIntKey& asIntKeyMap();
    const ValueMapIntKey& asIntKeyMap() const;

    // Tests the kind, not the content: a zero, an empty string or an empty container is not null.
    bool isNull() const { return _type == Type::NONE; }
    Type getType() const { return _type; }
    std::string getDescription() const;

private:
    void clear();
    void reset(Type type);

    // All members share the same storage, so only the one matching _type may be read. Strings and
    // containers are held by pointer, and a union of pointers frees nothing by itself: the class
    // has to manage what they point to.
    union {
        unsigned char byteVal;
        int intVal;
        unsigned int unsignedVal;
        float floatVal;
        double doubleVal;
        bool boolVal;
        std::string* strVal;
        ValueVector* vectorVal;
        ValueMap* mapVal;
        ValueMapIntKey* intKeyMapVal;
    } _field;
    // Must change together with _field, as nothing else records which member is in use.
    Type _type = Type::NONE;
};

} // namespace cocos2d
