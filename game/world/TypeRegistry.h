// A base through which fixed, statically constructed types (resources, ground and street types,
// resource groups, themes, seasons) register themselves under a key, so that code and save files
// find them by that key. T is the registered type, usually const-qualified:
//     class GroundType : public TypeRegistry<char, const GroundType> { ... };
// The derived constructor calls registerInstance and its destructor unregisterInstance.
//
// Each instantiation keeps two function-local statics, made on first use: a map from key to
// instance and the list of all instances in registration order. Code that enumerates types
// relies on that order, which for static objects is the order of their initialisers; so all
// static objects of one registered kind are defined in one source file, in table order.
#pragma once

#include <list>
#include <map>
#include <type_traits>

namespace game {

template <typename Key, typename T> class TypeRegistry {
public:
    using Value = const std::remove_const_t<T>;
    using Registry = std::map<Key, Value*>;
    using Instances = std::list<Value*>;

    virtual ~TypeRegistry() = default;

    static Registry& getRegistry()
    {
        static Registry registry;
        return registry;
    }

    static Instances& getAll()
    {
        static Instances instances;
        return instances;
    }

    // The instance registered under the key, or null.
    static Value* find(const Key& key)
    {
        const Registry& registry = getRegistry();
        auto it = registry.find(key);
        return it == registry.end() ? nullptr : it->second;
    }

protected:
    // A later instance under the same key takes the map entry over; both stay in the list.
    static void registerInstance(const Key& key, Value* instance)
    {
        getRegistry()[key] = instance;
        getAll().push_back(instance);
    }

    // Erases the key, whoever holds it, and unlinks the first list entry of this instance.
    static void unregisterInstance(const Key& key, Value* instance)
    {
        getRegistry().erase(key);
        Instances& instances = getAll();
        for (auto it = instances.begin(); it != instances.end(); ++it) {
            if (*it == instance) {
                instances.erase(it);
                break;
            }
        }
    }
};

} // namespace game
