// The process-wide cache of expensive shared engine objects: skeleton atlases, skeleton data,
// shader programs and their program states. Each is built on first request from files of the
// resource location ("shaders/<name>.vert|.frag", "images/<skeleton>.json" with its ".atlas")
// and handed out again for the same key until the process ends.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cocos2d {
class GLProgram;
class GLProgramState;
class Ref;
} // namespace cocos2d

namespace spine {
class CCSpineAtlas;
class CCSpineSkeletonData;
} // namespace spine

namespace util {

// Shader define flags.
enum ShaderDefine {
    SHADER_NO_MODELVIEW = 1,
    SHADER_NO_COLOR_ATTRIBUTE = 2,
};

// Objects by key, retained; the object list stands ready in key order.
class ResourceCache {
public:
    ResourceCache() = default;
    ~ResourceCache();
    ResourceCache(const ResourceCache&) = delete;
    ResourceCache& operator=(const ResourceCache&) = delete;

    cocos2d::Ref* get(const std::string& key) const;
    // Retains `object` (releasing what the key held before) and rebuilds the list.
    void put(const std::string& key, cocos2d::Ref* object);
    // Releases and forgets the object of the key.
    void erase(const std::string& key);
    // Releases and forgets the objects that nothing but the cache holds; returns how many.
    int eraseUnused();
    void clear();
    void rebuildList();
    const std::vector<cocos2d::Ref*>& getObjects() const { return list; }
    size_t size() const { return objects.size(); }

private:
    std::map<std::string, cocos2d::Ref*> objects;
    std::vector<cocos2d::Ref*> list;
};

// Something that keeps state derived from the cached resources. It enters the manager's list
// while it lives; the manager itself never calls it.
class ResourceListener {
public:
    ResourceListener();
    virtual ~ResourceListener();
    virtual void onResourcesChanged() = 0;
};

class ResourceManager {
public:
    static ResourceManager* getInstance();
    // Releases every cached object (the GL objects belong to the current context); the next
    // getInstance starts empty. The game leaves this to the end of the process; tests call it
    // before their GL context goes.
    static void destroyInstance();

    spine::CCSpineAtlas* getAtlas(const std::string& atlasPath);
    // Releases the skeleton data, then the atlases, that nothing but the cache holds (a skeleton
    // node holds its data, the data its atlas, the atlas its page textures), so that the pages of
    // a scene that has gone can leave the texture cache. The next request builds them again.
    int releaseUnusedSkeletons();
    // `name` relative to "images/"; the atlas is "images/<name without extension>.atlas", or
    // "...1.atlas" when that is missing.
    spine::CCSpineSkeletonData* getSkeletonData(const std::string& name);
    spine::CCSpineSkeletonData* getSkeletonDataWithAtlas(const std::string& key,
                                                         const std::string& skeletonPath,
                                                         const std::string& atlasPath);

    cocos2d::GLProgram* getShader(const std::string& name, int defineFlags);
    cocos2d::GLProgramState* getGLProgramState(const std::string& name, int defineFlags, bool reload = false);
    cocos2d::GLProgram* getProgram(const std::string& key, bool reload);
    cocos2d::GLProgramState* getProgramState(const std::string& key, bool reload);
    cocos2d::GLProgram* buildProgram(const std::string& key, const std::string& vertexFile,
                                     const std::string& fragmentFile, const std::string& defines);

    // Every cached program state, in key order (for setting shared uniforms on all of them).
    const std::vector<cocos2d::Ref*>& getProgramStates() const { return programStates.getObjects(); }
    const ResourceCache& getPrograms() const { return programs; }
    const ResourceCache& getSkeletons() const { return skeletons; }
    const ResourceCache& getAtlases() const { return atlases; }

    void addListener(ResourceListener* listener);
    void removeListener(ResourceListener* listener);
    const std::vector<ResourceListener*>& getListeners() const { return listeners; }

    ~ResourceManager();

private:
    ResourceManager() = default;

    std::vector<ResourceListener*> listeners;
    ResourceCache atlases;
    ResourceCache skeletons;
    ResourceCache programs;
    ResourceCache programStates;
};

// The cache key of a shader name with define flags: "grayscale" with flags 3 gives
// "grayscale#NO_MODELVIEW;NO_COLOR_ATTRIBUTE".
std::string makeProgramKey(int defineFlags, const std::string& name);
std::string fragmentShaderFile(const std::string& name);
// The shader's own vertex file, else "default.vert" of its folder, else "shaders/default.vert".
std::string vertexShaderFile(const std::string& name);
// The "#define" lines for a define list "A;B=2" ("#define A 1", "#define B<tab>2").
std::string defineLines(const std::string& defines);
// A resource file as text; empty when missing.
std::string readTextFile(const std::string& path);
cocos2d::GLProgram* newProgram();
void bindDefaultAttributes(cocos2d::GLProgram* program);
// Compiles and links `program` from the two files with the defines; false on failure (the
// program is then left unusable and the caller drops it).
bool compileProgram(const std::string& vertexFile, const std::string& fragmentFile,
                    const std::string& defines, cocos2d::GLProgram* program);

} // namespace util
