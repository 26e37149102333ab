// The type names under which unit controllers, unit tasks and building actions are saved, and the
// registration of their creators. A saved controller, task or action is written under its serial
// type name; reading makes it again through the creator registered under that name in the
// registry of its kind (TypeFactory<std::string, Base>). The table lists every name in
// registration order with the class it makes; a row registers its creator once that class is
// written (registerCreator is null until then), so its key still makes nothing.
#pragma once

#include "game/world/TypeFactory.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace varnholt {

enum class TypeFactoryKind { Controller, Task, BuildingAction };

struct TypeFactoryRow {
    TypeFactoryKind kind;
    const char* key;
    // The class the key makes.
    const char* className;
    // Stores the class's creator under the key in the registry of its kind.
    void (*registerCreator)(const std::string& key);
    // Makes one object through the registry and answers its factory name and serial type name;
    // both empty when the registry makes nothing under the key.
    std::pair<std::string, std::string> (*probe)(const std::string& key);

    bool isLive() const { return registerCreator != nullptr; }

    // The row of a written class C made through the registry of Base.
    template <typename Base, typename C>
    static TypeFactoryRow make(TypeFactoryKind kind, const char* key, const char* className)
    {
        return {kind, key, className, &registerWith<Base, C>, &probeWith<Base>};
    }
    // The row of a class not written yet.
    static TypeFactoryRow pending(TypeFactoryKind kind, const char* key, const char* className)
    {
        return {kind, key, className, nullptr, nullptr};
    }

private:
    template <typename Base, typename C> static void registerWith(const std::string& key)
    {
        game::TypeFactory<std::string, Base>::template registerType<C>(key);
    }
    template <typename Base> static std::pair<std::string, std::string> probeWith(const std::string& key)
    {
        std::unique_ptr<Base> object(game::TypeFactory<std::string, Base>::create(key));
        if (!object) {
            return {};
        }
        return {object->getTypeName(), object->getSerialTypeName()};
    }
};

// The 43 names: controllers, then tasks, then building actions, each in registration order.
const std::vector<TypeFactoryRow>& getTypeFactoryRows();

// Registers the creator of every written class of the table, in table order. Runs once per
// process, before the first saved object is read; later calls do nothing.
void registerTypeFactories();

} // namespace varnholt
