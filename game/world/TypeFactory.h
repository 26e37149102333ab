// Bases of the types that are made by a registered name: dynamic building classes from the class
// XML, unit classes, objectives and rewards, and (through SerializableTypeFactory) building
// actions, unit tasks and unit controllers, which save files name by their serial type name.
//
// A concrete type C derives from T and from TypeFactory<Key, T> (directly or through T) and is
// registered once, before any data is read:
//     TypeFactory<std::string, DynamicBuildingClass>::registerType<DecoBuildingClass>("DecoBuildingClass");
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace game {

template <typename Key, typename T> class TypeFactory {
public:
    using Creator = std::function<T*()>;
    using Creators = std::map<Key, Creator>;

    virtual ~TypeFactory() = default;

    static Creators& getCreators()
    {
        static Creators creators;
        return creators;
    }

    // Stores a creator that makes a C with its default constructor and gives it the name as its
    // registered type name. A second registration of the name replaces the first.
    template <typename C> static void registerType(const Key& name)
    {
        getCreators()[name] = [name]() -> T* { return createNamed<C>(name); };
    }

    // A new C, owned by the caller, that carries the name as its registered type name: the body
    // of a creator stored under that name.
    template <typename C> static T* createNamed(const Key& name)
    {
        C* created = new C();
        static_cast<TypeFactory*>(created)->m_typeName = name;
        return created;
    }

    // A copy of the creator registered under the name; an empty creator when there is none.
    static Creator findCreator(const Key& name)
    {
        const Creators& creators = getCreators();
        auto it = creators.find(name);
        return it == creators.end() ? Creator() : it->second;
    }

    // A new instance owned by the caller, or null when the name is not registered.
    static T* create(const Key& name)
    {
        const Creators& creators = getCreators();
        auto it = creators.find(name);
        if (it == creators.end() || !it->second) {
            return nullptr;
        }
        return it->second();
    }

    // Empty for an instance that was not made through the factory.
    const Key& getTypeName() const { return m_typeName; }

protected:
    void setTypeName(Key name) { m_typeName = std::move(name); }

private:
    Key m_typeName{};
};

// A factory-made type that a save file stores by its serial type name ("visit_building",
// "assign_to") and recreates by it.
template <typename Key, typename T> class SerializableTypeFactory : public TypeFactory<Key, T> {
public:
    explicit SerializableTypeFactory(std::string serialTypeName) : m_serialTypeName(std::move(serialTypeName))
    {
    }

    const std::string& getSerialTypeName() const { return m_serialTypeName; }

private:
    std::string m_serialTypeName;
};

} // namespace game
