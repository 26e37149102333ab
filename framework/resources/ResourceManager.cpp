/*
 * Builds skeletons and shader programs on demand and shares them by key through reference-counted
 * caches. A request looks in its cache first; on a miss it loads or compiles the object, and only
 * a success is stored, so a failed key is tried again next time. Shader requests turn name and
 * flags into one text key, which getProgram later splits back into file name and defines. Program
 * states are built on cached programs, and skeleton data on atlases. Returned pointers are
 * borrowed: a caller that keeps one must retain it.
 */
#include "framework/resources/ResourceManager.h"

#include "engine/gl/GLProgram.h"
#include "engine/gl/GLProgramState.h"
#include "framework/core/ReadFile.h"
#include "framework/skeleton/CCSpine.h"
#include "platform/files/FilePath.h"

#include <algorithm>

namespace util {

namespace {

const std::string kShaderFolder = "shaders/";
const std::string kVertexSuffix = ".vert";
const std::string kFragmentSuffix = ".frag";
const std::string kNoModelView = "NO_MODELVIEW";
const std::string kNoColorAttribute = "NO_COLOR_ATTRIBUTE";
const std::string kDefaultShader = "default";
const std::string kImageFolder = "images/";

// The one place that holds the manager. Unlike getInstance it does not create one, so
// ~ResourceListener can ask whether a manager exists.
std::shared_ptr<ResourceManager>& instanceSlot()
{
    static std::shared_ptr<ResourceManager> instance;
    return instance;
}

bool resourceExists(const std::string& path)
{
    return qvutil::FilePath(path, qvutil::Resources).exists();
}

} // namespace

// ResourceCache

ResourceCache::~ResourceCache()
{
    clear();
}

cocos2d::Ref* ResourceCache::get(const std::string& key) const
{
    const auto found = objects.find(key);
    return found == objects.end() ? nullptr : found->second;
}

// A null object is ignored and leaves the key's present entry alone.
void ResourceCache::put(const std::string& key, cocos2d::Ref* object)
{
    if (!object) {
        return;
    }
    // Retain comes before the release below: when the same object is put again under its key and
    // the cache holds the last reference, releasing first would destroy it.
    object->retain();
    auto found = objects.find(key);
    if (found != objects.end()) {
        found->second->release();
        found->second = object;
    } else {
        objects.emplace(key, object);
    }
    rebuildList();
}

void ResourceCache::erase(const std::string& key)
{
    auto found = objects.find(key);
    if (found == objects.end()) {
        return;
    }
    found->second->release();
    objects.erase(found);
    rebuildList();
}

int ResourceCache::eraseUnused()
{
    int erased = 0;
    for (auto it = objects.begin(); it != objects.end();) {
        // A count of 1 is the cache's own retain from put, so nobody else holds the object.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = objects.erase(it);
            ++erased;
        } else {
            ++it;
        }
    }
    if (erased > 0) {
        rebuildList();
    }
    return erased;
}

void ResourceCache::clear()
{
    for (auto& entry : objects) {
        entry.second->release();
    }
    objects.clear();
    list.clear();
}

// The list holds the same pointers as the map without a retain of its own, so it must be rebuilt
// after each change to the map. That also invalidates iterators over getObjects, so do not add or
// erase entries while looping over it.
void ResourceCache::rebuildList()
{
    list.clear();
    list.reserve(objects.size());
    for (auto& entry : objects) {
        list.push_back(entry.second);
    }
}

// ResourceListener

ResourceListener::ResourceListener()
{
    // Only the pointer is stored, so it does not matter that the derived object is not yet
    // constructed. This call creates the manager if there is none.
    ResourceManager::getInstance()->addListener(this);
}

ResourceListener::~ResourceListener()
{
    // A listener may outlive the manager; going through getInstance here would create a new one
    // just to leave its list.
    if (instanceSlot()) {
        instanceSlot()->removeListener(this);
    }
}

// ResourceManager

ResourceManager* ResourceManager::getInstance()
{
    auto& slot = instanceSlot();
    if (!slot) {
        slot.reset(new ResourceManager());
    }
    return slot.get();
}

void ResourceManager::destroyInstance()
{
    // Resetting a shared_ptr empties the slot before the object is destroyed, so a listener that
    // dies during the teardown finds no manager and skips its removal.
    instanceSlot().reset();
}

ResourceManager::~ResourceManager()
{
    // Users go before what they use: states before programs, skeleton data before atlases.
    programStates.clear();
    programs.clear();
    skeletons.clear();
    atlases.clear();
}

void ResourceManager::addListener(ResourceListener* listener)
{
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) {
        listeners.push_back(listener);
    }
}

void ResourceManager::removeListener(ResourceListener* listener)
{
    // Does nothing for a listener that is not in the list, as happens when it registered with an
    // earlier manager that has since been destroyed.
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

int ResourceManager::releaseUnusedSkeletons()
{
    // Freeing skeleton data drops its hold on the atlas, so that atlas can reach a count of 1 and
    // go in the same call. The separate statement fixes this order, since the operands of + may be
    // evaluated in either order.
    const int skeletonCount = skeletons.eraseUnused();
    return skeletonCount + atlases.eraseUnused();
}

spine::CCSpineAtlas* ResourceManager::getAtlas(const std::string& atlasPath)
{
    if (auto* cached = static_cast<spine::CCSpineAtlas*>(atlases.get(atlasPath))) {
        return cached;
    }
    spine::CCSpineAtlas* atlas =
        spine::CCSpineAtlas::createFromFile(qvutil::FilePath(atlasPath, qvutil::Resources));
    if (atlas) {
        atlases.put(atlasPath, atlas);
    }
    return atlas;
}

spine::CCSpineSkeletonData* ResourceManager::getSkeletonData(const std::string& name)
{
    if (auto* cached = static_cast<spine::CCSpineSkeletonData*>(skeletons.get(name))) {
        return cached;
    }
    // Only the last extension is cut: "hero/boss.json" gives the base "hero/boss" and so
    // "images/hero/boss.atlas", then "images/hero/boss1.atlas".
    const auto dot = name.rfind('.');
    const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    spine::CCSpineAtlas* atlas = getAtlas(kImageFolder + base + ".atlas");
    if (!atlas) {
        // This atlas is loaded without getAtlas and does not enter the atlas cache; it is reached
        // again through the cached skeleton data.
        atlas = spine::CCSpineAtlas::createFromFile(
            qvutil::FilePath(kImageFolder + base + "1.atlas", qvutil::Resources));
        if (!atlas) {
            return nullptr;
        }
    }
    spine::CCSpineSkeletonData* data = spine::CCSpineSkeletonData::readFromFile(
        qvutil::FilePath(kImageFolder + name, qvutil::Resources), atlas);
    if (data) {
        skeletons.put(name, data);
    }
    return data;
}

// The key alone decides a hit, and the paths are then not looked at, so each pair of files needs
// its own key. Keys share one cache with the names of getSkeletonData and must not collide with
// them.
spine::CCSpineSkeletonData* ResourceManager::getSkeletonDataWithAtlas(const std::string& key,
                                                                      const std::string& skeletonPath,
                                                                      const std::string& atlasPath)
{
    if (auto* cached = static_cast<spine::CCSpineSkeletonData*>(skeletons.get(key))) {
        return cached;
    }
    spine::CCSpineAtlas* atlas = getAtlas(atlasPath);
    if (!atlas) {
        return nullptr;
    }
    spine::CCSpineSkeletonData* data =
        spine::CCSpineSkeletonData::readFromFile(qvutil::FilePath(skeletonPath, qvutil::Resources), atlas);
    if (data) {
        skeletons.put(key, data);
    }
    return data;
}

cocos2d::GLProgram* ResourceManager::getShader(const std::string& name, int defineFlags)
{
    return getProgram(makeProgramKey(defineFlags, name), false);
}

cocos2d::GLProgramState* ResourceManager::getGLProgramState(const std::string& name, int defineFlags,
                                                            bool reload)
{
    return getProgramState(makeProgramKey(defineFlags, name), reload);
}

// Without `reload` a cached program is returned whatever the state of its GL handle. With it, the
// program goes on to buildProgram, which compiles it again only when the handle is 0.
cocos2d::GLProgram* ResourceManager::getProgram(const std::string& key, bool reload)
{
    if (auto* cached = static_cast<cocos2d::GLProgram*>(programs.get(key))) {
        if (!reload) {
            return cached;
        }
    }
    // "blur#A;B=2" splits into the name "blur" and the defines "A;B=2". Without a '#', `hash` is
    // npos and substr takes the whole key as the name.
    const auto hash = key.find('#');
    const std::string name = key.substr(0, hash);
    const std::string defines = hash == std::string::npos ? std::string() : key.substr(hash + 1);
    return buildProgram(key, vertexShaderFile(name), fragmentShaderFile(name), defines);
}

cocos2d::GLProgram* ResourceManager::buildProgram(const std::string& key, const std::string& vertexFile,
                                                  const std::string& fragmentFile, const std::string& defines)
{
    auto* cached = static_cast<cocos2d::GLProgram*>(programs.get(key));
    if (cached && cached->getProgram() != 0) {
        return cached;
    }
    if (cached) {
        // A cached program that lost its GL handle is compiled again in place; when that
        // fails it leaves the cache rather than stay there unusable.
        if (!compileProgram(vertexFile, fragmentFile, defines, cached)) {
            programs.erase(key);
            return nullptr;
        }
        return cached;
    }
    cocos2d::GLProgram* program = newProgram();
    if (!compileProgram(vertexFile, fragmentFile, defines, program)) {
        program->release();
        return nullptr;
    }
    programs.put(key, program);
    // Gives up the reference from newProgram; the one taken by put remains, so the cache is the
    // sole owner and the returned pointer is borrowed.
    program->release();
    return program;
}

// One state is shared per key, so a uniform set on it shows wherever that key is used.
cocos2d::GLProgramState* ResourceManager::getProgramState(const std::string& key, bool reload)
{
    if (auto* cached = static_cast<cocos2d::GLProgramState*>(programStates.get(key))) {
        return cached;
    }
    cocos2d::GLProgram* program = getProgram(key, reload);
    if (!program) {
        return nullptr;
    }
    cocos2d::GLProgramState* state = cocos2d::GLProgramState::create(program);
    if (state) {
        programStates.put(key, state);
    }
    return state;
}

// Program helpers

std::string makeProgramKey(int defineFlags, const std::string& name)
{
    if (defineFlags == 0) {
        return name;
    }
    // A name may bring its own defines: "blur#A" with SHADER_NO_MODELVIEW gives
    // "blur#A;NO_MODELVIEW". The fixed order of the table below gives equal flags the same key.
    const bool hadHash = name.find('#') != std::string::npos;
    std::string key = name;
    if (!hadHash) {
        key += "#";
    }
    bool first = true;
    const std::pair<int, const std::string*> flags[] = {{SHADER_NO_MODELVIEW, &kNoModelView},
                                                        {SHADER_NO_COLOR_ATTRIBUTE, &kNoColorAttribute}};
    for (const auto& flag : flags) {
        if (!(defineFlags & flag.first)) {
            continue;
        }
        if (!first || hadHash) {
            key += ";";
        }
        key += *flag.second;
        first = false;
    }
    return key;
}

std::string fragmentShaderFile(const std::string& name)
{
    return kShaderFolder + name + kFragmentSuffix;
}

// For "fx/blur" it tries "shaders/fx/blur.vert", then "shaders/fx/default.vert", and ends with
// "shaders/default.vert", which is returned without checking that it exists.
std::string vertexShaderFile(const std::string& name)
{
    const std::string own = kShaderFolder + name + kVertexSuffix;
    if (resourceExists(own)) {
        return own;
    }
    const auto slash = name.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    const std::string folderDefault = kShaderFolder + dir + kDefaultShader + kVertexSuffix;
    if (resourceExists(folderDefault)) {
        return folderDefault;
    }
    return kShaderFolder + kDefaultShader + kVertexSuffix;
}

std::string defineLines(const std::string& defines)
{
    std::string lines;
    size_t start = 0;
    while (start < defines.size()) {
        size_t stop = defines.find(';', start);
        if (stop == std::string::npos) {
            stop = defines.size();
        }
        const std::string item = defines.substr(start, stop - start);
        // May step past the end after the last item, which ends the loop. For "A;;B=2" the items
        // are "A", an empty one that is skipped, and "B=2".
        start = stop + 1;
        if (item.empty()) {
            continue;
        }
        // Only the first '=' separates, so "C=x=y" defines C as "x=y".
        const auto equals = item.find('=');
        if (equals == std::string::npos) {
            lines += "#define " + item + " 1\n";
        } else {
            lines += "#define " + item.substr(0, equals) + "\t" + item.substr(equals + 1) + "\n";
        }
    }
    return lines;
}

std::string readTextFile(const std::string& path)
{
    return glimmerix::readFile(qvutil::FilePath(path, qvutil::Resources)).toString();
}

cocos2d::GLProgram* newProgram()
{
    return new cocos2d::GLProgram();
}

// A binding takes effect at the next link, so this must run before link().
void bindDefaultAttributes(cocos2d::GLProgram* program)
{
    program->bindAttribLocation("a_position", 0);
    program->bindAttribLocation("a_color", 1);
    program->bindAttribLocation("a_texCoord", 2);
}

bool compileProgram(const std::string& vertexFile, const std::string& fragmentFile,
                    const std::string& defines, cocos2d::GLProgram* program)
{
    const std::string header = defineLines(defines) + "#line 1\n";
    const std::string vertex = header + readTextFile(vertexFile);
    const std::string fragment = header + readTextFile(fragmentFile);
    if (!program->initWithByteArrays(vertex.c_str(), fragment.c_str())) {
        return false;
    }
    bindDefaultAttributes(program);
    if (!program->link()) {
        program->reset();
        return false;
    }
    // Uniform locations exist only once the program is linked.
    program->updateUniforms();
    return true;
}

} // namespace util
