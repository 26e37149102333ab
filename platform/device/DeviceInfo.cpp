#include "platform/device/DeviceInfo.h"

#include "platform/device/PlistFile.h"

#include <chrono>
#include <cstdio>
#include <random>

namespace qvplatform {

namespace {

const char* const kFrameworkPlist = "framework.plist";
// The previous version of the file, read when the file itself does not parse.
const char* const kPreviousSuffix = ".bak";
// The new version is written here and renamed over the file once it is complete.
const char* const kScratchSuffix = ".tmp";
const char* const kInstallUuidKey = "install.uuid";

// Written by initDeviceInfo on the main thread at start-up and only read afterwards.
struct DeviceState {
    std::string appVersion;
    cocos2d::ValueMap frameworkProperties;
    qvutil::FilePath frameworkPlist;
    std::string installId;
    std::mt19937_64 generator;
};

DeviceState& state()
{
    static DeviceState instance;
    return instance;
}

std::string buildVersionText()
{
    char text[64];
    std::snprintf(text, sizeof(text), "%d.%d.%d", VH_VERSION_MAJOR, VH_VERSION_MINOR, VH_VERSION_PATCH);
    return text;
}

} // namespace

uint64_t currentTimeIn100ns()
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() /
                                 100);
}

void initDeviceInfo()
{
    auto& s = state();
    s.appVersion = buildVersionText();

    s.frameworkPlist = qvutil::FilePath(kFrameworkPlist, qvutil::SaveData);
    s.frameworkProperties.clear();
    // A file cut short by a crash, or damaged since, must not give the installation a new id:
    // the previous version stands in. Only when neither parses does the install id start anew
    // (from whatever entries the damaged file still gives).
    if (!readWholePlistFile(s.frameworkPlist, s.frameworkProperties) &&
        !readWholePlistFile(getPreviousFrameworkPlistFile(), s.frameworkProperties) &&
        s.frameworkPlist.exists()) {
        readPlistFile(s.frameworkPlist, s.frameworkProperties);
    }

    s.generator.seed(currentTimeIn100ns());
    s.installId = getOrSetFrameworkProperty(kInstallUuidKey, generateUuid());
}

std::string getAppVersion()
{
    return state().appVersion;
}

std::string generateUuid()
{
    static const char digits[] = "0123456789abcdef";
    auto& generator = state().generator;
    std::string uuid = "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx";
    for (char& c : uuid) {
        // floor(16 u) for u = output / 2^64, taken from the top four bits exactly: a double
        // quotient can round up to 1.0 and would index past the digits.
        c = digits[generator() >> 60];
    }
    uuid[14] = '4';
    uuid[19] = digits[(static_cast<unsigned char>(uuid[19]) & 3) | 8];
    uuid[8] = uuid[13] = uuid[18] = uuid[23] = '-';
    return uuid;
}

void seedUuidGenerator(uint64_t seed)
{
    state().generator.seed(seed);
}

std::string getOrSetFrameworkProperty(const std::string& key, const std::string& defaultValue)
{
    auto& properties = state().frameworkProperties;
    auto it = properties.find(key);
    if (it == properties.end()) {
        it = properties.emplace(key, cocos2d::Value(defaultValue)).first;
    }
    return it->second.asString();
}

bool writeFrameworkPlist()
{
    auto& s = state();
    if (qvutil::getNativeFilePath(s.frameworkPlist).empty()) {
        return false;
    }
    const qvutil::FilePath scratch =
        s.frameworkPlist.getDirectory().getFile(s.frameworkPlist.getFileName() + kScratchSuffix);
    if (!writePlistFile(s.frameworkProperties, scratch)) {
        scratch.remove();
        return false;
    }
    // The current version becomes the previous one, but only when it parses: a damaged file must
    // not replace the good copy that stood in for it.
    cocos2d::ValueMap current;
    if (readWholePlistFile(s.frameworkPlist, current)) {
        s.frameworkPlist.replace(getPreviousFrameworkPlistFile());
    }
    // A folder in the file's place goes aside as damaged (FilePath::makeWay).
    if (!scratch.replace(s.frameworkPlist)) {
        scratch.remove();
        return false;
    }
    return true;
}

qvutil::FilePath getFrameworkPlistFile()
{
    return state().frameworkPlist;
}

qvutil::FilePath getPreviousFrameworkPlistFile()
{
    return qvutil::FilePath(std::string(kFrameworkPlist) + kPreviousSuffix, qvutil::SaveData);
}

const cocos2d::ValueMap& getFrameworkProperties()
{
    return state().frameworkProperties;
}

} // namespace qvplatform

namespace qvutil {

std::string getAppVersion()
{
    return qvplatform::getAppVersion();
}

std::string generateUuid()
{
    return qvplatform::generateUuid();
}

} // namespace qvutil
