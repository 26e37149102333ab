// The base of every data-driven type that the type catalogue finds by its type id: building
// classes, placeables, ambient objects and ambient-object groups.
#pragma once

#include <string>
#include <utility>

namespace game {

class Type {
public:
    Type() = default;
    explicit Type(std::string typeId) : m_typeId(std::move(typeId)) {}
    virtual ~Type() = default;

    const std::string& getId() const { return m_typeId; }
    // The class loader replaces the id after parsing (a CSV line names the id of its template).
    void setId(std::string typeId) { m_typeId = std::move(typeId); }

protected:
    std::string m_typeId;
};

} // namespace game
