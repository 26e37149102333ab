/*
 * Implements a tagged value: _type says which part of _field is in use, scalars sit in _field
 * itself, and strings and containers are heap objects that the Value owns. Assignments go through
 * clear(), which frees the payload and returns to NONE, or reset(), which also allocates an empty
 * payload for the new type. Copies are deep, while moves hand over the pointer. The scalar readers
 * convert between types without changing the value; the non-const container accessors turn the
 * value into the requested container, and their const overloads return a shared empty one on a
 * mismatch.
 */
#include "engine/base/Value.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace cocos2d {

const Value Value::Null;

namespace {
// Returned by the const container accessors when the type does not match, so that they can hand
// out a reference without allocating or changing the value. They are shared between all such
// calls.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;
const ValueMapIntKey kEmptyIntKeyMap;

// Seven significant digits hide the noise of widening: 0.1f is about 0.10000000149 as a double but
// prints as "0.1". Larger numbers switch to an exponent, so 12345678 becomes "1.234568e+07".
std::string formatFloat(double v)
{
    std::ostringstream out;
    out.precision(7);
    out << v;
    return out.str();
}

// Fifteen digits survive a decimal round trip through a double: 0.1 prints as "0.1", while
// seventeen digits would show 0.10000000000000001.
std::string formatDouble(double v)
{
    std::ostringstream out;
    out.precision(15);
    out << v;
    return out.str();
}
} // namespace

// The other constructors delegate here first, so the assignment operators they call, which may
// clear() the old payload, find a defined state.
Value::Value()
{
    _field.doubleVal = 0.0;
}
Value::Value(unsigned char v) : Value()
{
    _type = Type::BYTE;
    _field.byteVal = v;
}
Value::Value(int v) : Value()
{
    _type = Type::INTEGER;
    _field.intVal = v;
}
Value::Value(unsigned int v) : Value()
{
    _type = Type::UNSIGNED;
    _field.unsignedVal = v;
}
Value::Value(float v) : Value()
{
    _type = Type::FLOAT;
    _field.floatVal = v;
}
Value::Value(double v) : Value()
{
    _type = Type::DOUBLE;
    _field.doubleVal = v;
}
Value::Value(bool v) : Value()
{
    _type = Type::BOOLEAN;
    _field.boolVal = v;
}
Value::Value(const char* v) : Value()
{
    *this = v;
}
Value::Value(const std::string& v) : Value()
{
    *this = v;
}
Value::Value(const ValueVector& v) : Value()
{
    *this = v;
}
Value::Value(ValueVector&& v) : Value()
{
    *this = std::move(v);
}
Value::Value(const ValueMap& v) : Value()
{
    *this = v;
}
Value::Value(ValueMap&& v) : Value()
{
    *this = std::move(v);
}
Value::Value(const ValueMapIntKey& v) : Value()
{
    *this = v;
}
// Moves into a freshly allocated map directly, rather than through an assignment operator as the
// other container constructors do.
Value::Value(ValueMapIntKey&& v) : Value()
{
    reset(Type::INT_KEY_MAP);
    *_field.intKeyMapVal = std::move(v);
}
Value::Value(const Value& other) : Value()
{
    *this = other;
}
Value::Value(Value&& other) noexcept : Value()
{
    *this = std::move(other);
}

Value::~Value()
{
    clear();
}

// Frees the payload according to _type, so _type must always match what _field holds. Setting it
// to NONE afterwards makes a second call harmless, such as the destructor running after an
// explicit clear().
void Value::clear()
{
    switch (_type) {
    case Type::STRING:
        delete _field.strVal;
        break;
    case Type::VECTOR:
        delete _field.vectorVal;
        break;
    case Type::MAP:
        delete _field.mapVal;
        break;
    case Type::INT_KEY_MAP:
        delete _field.intKeyMapVal;
        break;
    default:
        break;
    }
    _field.doubleVal = 0.0;
    _type = Type::NONE;
}

// Makes the value hold the given type with an empty payload, unless it has that type already: then
// the content is kept. That early return is what lets asValueVector() be called repeatedly to
// append elements.
void Value::reset(Type type)
{
    if (_type == type) {
        return;
    }
    clear();
    switch (type) {
    case Type::STRING:
        _field.strVal = new std::string();
        break;
    case Type::VECTOR:
        _field.vectorVal = new ValueVector();
        break;
    case Type::MAP:
        _field.mapVal = new ValueMap();
        break;
    case Type::INT_KEY_MAP:
        _field.intKeyMapVal = new ValueMapIntKey();
        break;
    default:
        break;
    }
    // Set after the allocation: if new throws, the value is still NONE from clear() and the
    // destructor has nothing to delete.
    _type = type;
}

// Strings and containers go to the typed overloads, which copy the content, so the two values
// share nothing afterwards. Scalars and NONE are copied as a raw field.
Value& Value::operator=(const Value& other)
{
    // Without this check, self-assignment of a scalar would run clear() first and then copy the
    // zeroed field back.
    if (this == &other) {
        return *this;
    }
    switch (other._type) {
    case Type::STRING:
        *this = *other._field.strVal;
        break;
    case Type::VECTOR:
        *this = *other._field.vectorVal;
        break;
    case Type::MAP:
        *this = *other._field.mapVal;
        break;
    case Type::INT_KEY_MAP:
        *this = *other._field.intKeyMapVal;
        break;
    default:
        clear();
        _field = other._field;
        _type = other._type;
        break;
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept
{
    if (this == &other) {
        return *this;
    }
    clear();
    _field = other._field;
    _type = other._type;
    // Ownership of any heap payload has moved, so the source must forget it; otherwise both
    // destructors would delete the same object.
    other._field.doubleVal = 0.0;
    other._type = Type::NONE;
    return *this;
}

Value& Value::operator=(unsigned char v)
{
    clear();
    _type = Type::BYTE;
    _field.byteVal = v;
    return *this;
}
Value& Value::operator=(int v)
{
    clear();
    _type = Type::INTEGER;
    _field.intVal = v;
    return *this;
}
Value& Value::operator=(unsigned int v)
{
    clear();
    _type = Type::UNSIGNED;
    _field.unsignedVal = v;
    return *this;
}
Value& Value::operator=(float v)
{
    clear();
    _type = Type::FLOAT;
    _field.floatVal = v;
    return *this;
}
Value& Value::operator=(double v)
{
    clear();
    _type = Type::DOUBLE;
    _field.doubleVal = v;
    return *this;
}
Value& Value::operator=(bool v)
{
    clear();
    _type = Type::BOOLEAN;
    _field.boolVal = v;
    return *this;
}
// A null pointer gives an empty string, not NONE: the type becomes STRING and isn't
// distinguishable from assigning "".
Value& Value::operator=(const char* v)
{
    return *this = std::string(v ? v : "");
}

Value& Value::operator=(const std::string& v)
{
    reset(Type::STRING);
    *_field.strVal = v;
    return *this;
}

Value& Value::operator=(const ValueVector& v)
{
    // The copy is taken before the old payload is touched, because v may live inside it. Assigning
    // a nested vector, as in a = a[0]'s vector, would otherwise read elements while they are being
    // destroyed.
    ValueVector copy(v);
    reset(Type::VECTOR);
    *_field.vectorVal = std::move(copy);
    return *this;
}

Value& Value::operator=(ValueVector&& v)
{
    // Moved out to a local first for the same reason: v may belong to an element of the payload
    // that reset() frees or the assignment overwrites.
    ValueVector moved(std::move(v));
    reset(Type::VECTOR);
    *_field.vectorVal = std::move(moved);
    return *this;
}

Value& Value::operator=(const ValueMap& v)
{
    ValueMap copy(v);
    reset(Type::MAP);
    *_field.mapVal = std::move(copy);
    return *this;
}

Value& Value::operator=(ValueMap&& v)
{
    ValueMap moved(std::move(v));
    reset(Type::MAP);
    *_field.mapVal = std::move(moved);
    return *this;
}

Value& Value::operator=(const ValueMapIntKey& v)
{
    // Copied first, as in the other container overloads, so that a map nested in this value can be
    // assigned to it.
    ValueMapIntKey copy(v);
    reset(Type::INT_KEY_MAP);
    *_field.intKeyMapVal = std::move(copy);
    return *this;
}

// Types have to match before contents are compared, with no numeric conversion: Value(1) and
// Value(1.0) are unequal, although asInt() gives 1 for both.
bool Value::operator==(const Value& other) const
{
    if (this == &other) {
        return true;
    }
    if (_type != other._type) {
        return false;
    }
    switch (_type) {
    case Type::NONE:
        return true;
    case Type::BYTE:
        return _field.byteVal == other._field.byteVal;
    case Type::INTEGER:
        return _field.intVal == other._field.intVal;
    case Type::UNSIGNED:
        return _field.unsignedVal == other._field.unsignedVal;
    case Type::BOOLEAN:
        return _field.boolVal == other._field.boolVal;
    case Type::STRING:
        return *_field.strVal == *other._field.strVal;
    case Type::FLOAT:
        // The tolerance is absolute, so it matters for small numbers only: 0.1f + 0.2f equals
        // 0.3f, but neighbouring floats near 1000 are already about 6e-5 apart and compare
        // unequal. Being a tolerance, it is not transitive, and a NaN equals nothing but the very
        // same Value object.
        return std::fabs(_field.floatVal - other._field.floatVal) <= 1e-6f;
    case Type::DOUBLE:
        return std::fabs(_field.doubleVal - other._field.doubleVal) <= 1e-12;
    case Type::VECTOR:
        return *_field.vectorVal == *other._field.vectorVal;
    case Type::MAP:
        return *_field.mapVal == *other._field.mapVal;
    case Type::INT_KEY_MAP:
        return *_field.intKeyMapVal == *other._field.intKeyMapVal;
    }
    return false;
}

// Goes through asInt() and keeps the low eight bits: 300 becomes 44 and -1 becomes 255.
unsigned char Value::asByte() const
{
    return static_cast<unsigned char>(asInt());
}

// Floats lose their fraction toward zero, so -2.7 gives -2. Strings are read as a leading base-10
// number: "12abc" gives 12, "1.9" gives 1 and "abc" gives 0. NONE and containers give 0.
int Value::asInt() const
{
    switch (_type) {
    case Type::BYTE:
        return _field.byteVal;
    case Type::INTEGER:
        return _field.intVal;
    case Type::UNSIGNED:
        return static_cast<int>(_field.unsignedVal);
    case Type::FLOAT:
        return static_cast<int>(_field.floatVal);
    case Type::DOUBLE:
        return static_cast<int>(_field.doubleVal);
    case Type::BOOLEAN:
        return _field.boolVal ? 1 : 0;
    case Type::STRING:
        return static_cast<int>(std::strtol(_field.strVal->c_str(), nullptr, 10));
    default:
        return 0;
    }
}

// UNSIGNED and STRING have their own cases because a trip through int could not represent values
// above INT_MAX. Other types use asInt(), so a negative integer wraps: -1 becomes 4294967295 with
// a 32-bit int.
unsigned int Value::asUnsignedInt() const
{
    switch (_type) {
    case Type::UNSIGNED:
        return _field.unsignedVal;
    case Type::STRING:
        return static_cast<unsigned int>(std::strtoul(_field.strVal->c_str(), nullptr, 10));
    default:
        return static_cast<unsigned int>(asInt());
    }
}

float Value::asFloat() const
{
    switch (_type) {
    case Type::FLOAT:
        return _field.floatVal;
    case Type::DOUBLE:
        return static_cast<float>(_field.doubleVal);
    case Type::STRING:
        return std::strtof(_field.strVal->c_str(), nullptr);
    // Converted directly: through asInt() an unsigned 4000000000 would come out negative.
    case Type::UNSIGNED:
        return static_cast<float>(_field.unsignedVal);
    default:
        return static_cast<float>(asInt());
    }
}

double Value::asDouble() const
{
    switch (_type) {
    case Type::FLOAT:
        return _field.floatVal;
    case Type::DOUBLE:
        return _field.doubleVal;
    case Type::STRING:
        return std::strtod(_field.strVal->c_str(), nullptr);
    case Type::UNSIGNED:
        return _field.unsignedVal;
    default:
        return asInt();
    }
}

bool Value::asBool() const
{
    switch (_type) {
    case Type::BOOLEAN:
        return _field.boolVal;
    case Type::STRING:
        // Exactly "", "0" and "false" are false. The comparison is literal, so "0.0", "False" and
        // " " count as true.
        return !(*_field.strVal == "0" || *_field.strVal == "false" || _field.strVal->empty());
    case Type::FLOAT:
        return _field.floatVal != 0.0f;
    case Type::DOUBLE:
        return _field.doubleVal != 0.0;
    default:
        // Covers the integer types, and also NONE and containers, for which asInt() is 0: a filled
        // vector is still false.
        return asInt() != 0;
    }
}

// Booleans become "true" and "false", which asBool() reads back. NONE and containers give an empty
// string; getDescription() is the method that spells them out.
std::string Value::asString() const
{
    switch (_type) {
    case Type::STRING:
        return *_field.strVal;
    case Type::BYTE:
        return std::to_string(_field.byteVal);
    case Type::INTEGER:
        return std::to_string(_field.intVal);
    case Type::UNSIGNED:
        return std::to_string(_field.unsignedVal);
    case Type::FLOAT:
        return formatFloat(_field.floatVal);
    case Type::DOUBLE:
        return formatDouble(_field.doubleVal);
    case Type::BOOLEAN:
        return _field.boolVal ? "true" : "false";
    default:
        return std::string();
    }
}

// Changes the value if it isn't a vector yet: the old content is freed and an empty vector takes
// its place, so calling this on a string loses the string. The reference stays usable until the
// value changes type or is destroyed.
ValueVector& Value::asValueVector()
{
    reset(Type::VECTOR);
    return *_field.vectorVal;
}

// Never converts: a mismatch yields the shared empty vector and leaves the value as it was. Which
// overload runs depends on the constness of the Value, not on how the result is used.
const ValueVector& Value::asValueVector() const
{
    return _type == Type::VECTOR ? *_field.vectorVal : kEmptyVector;
}

ValueMap& Value::asValueMap()
{
    reset(Type::MAP);
    return *_field.mapVal;
}

const ValueMap& Value::asValueMap() const
{
    return _type == Type::MAP ? *_field.mapVal : kEmptyMap;
}

// Like the other mutable accessors, replaces any other type with an empty map. A MAP with string
// keys is a different type and is not converted either.
ValueMapIntKey& Value::asIntKeyMap()
{
    reset(Type::INT_KEY_MAP);
    return *_field.intKeyMapVal;
}

const ValueMapIntKey& Value::asIntKeyMap() const
{
    return _type == Type::INT_KEY_MAP ? *_field.intKeyMapVal : kEmptyIntKeyMap;
}

// Builds readable text recursively. Each element is followed by a comma, including the last, and
// strings are not quoted: a vector of 1 and "a" gives "[1,a,]". The result is therefore not a
// format to parse back.
std::string Value::getDescription() const
{
    switch (_type) {
    case Type::NONE:
        return "null";
    case Type::VECTOR: {
        std::string out = "[";
        for (const Value& v : *_field.vectorVal) {
            out += v.getDescription() + ",";
        }
        return out + "]";
    }
    case Type::MAP: {
        std::string out = "{";
        for (const auto& kv : *_field.mapVal) {
            out += kv.first + ":" + kv.second.getDescription() + ",";
        }
        return out + "}";
    }
    case Type::INT_KEY_MAP: {
        std::string out = "{";
        for (const auto& kv : *_field.intKeyMapVal) {
            out += std::to_string(kv.first) + ":" + kv.second.getDescription() + ",";
        }
        return out + "}";
    }
    default:
        return asString();
    }
}

} // namespace cocos2d
