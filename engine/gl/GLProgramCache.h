// Named, shared GL programs: the built-in ones (created on first use, which needs a current GL
// context) and any a caller adds, such as the bitmap label's program.
#pragma once

#include <string>
#include <unordered_map>

namespace cocos2d {

class GLProgram;

class GLProgramCache {
public:
    static GLProgramCache* getInstance();
    // Releases every program; the next getInstance builds the built-ins again.
    static void destroyInstance();

    // Null when no program has that key.
    GLProgram* getGLProgram(const std::string& key);
    // Retains `program` under `key`, replacing (and releasing) an earlier one.
    void addGLProgram(GLProgram* program, const std::string& key);
    void loadDefaultGLPrograms();
    // Rebuilds the built-in programs in place, after the GL context was lost.
    void reloadDefaultGLPrograms();

private:
    GLProgramCache() = default;
    ~GLProgramCache();

    std::unordered_map<std::string, GLProgram*> _programs;
};

} // namespace cocos2d
