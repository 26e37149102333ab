#include "platform/device/DeviceInfo.h"

#include "platform/device/PlistFile.h"

#include <chrono>
#include <cstdio>
#include <random>

namespace qvplatform {

namespace {

const char* const kFrameworkPlist = "framework.plist";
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

bool initDeviceInfo()
{
    auto& s = state();
    s.appVersion = buildVersionText();

    s.frameworkPlist = qvutil::FilePath(kFrameworkPlist, qvutil::SaveData);
    s.frameworkProperties.clear();
    if (s.frameworkPlist.exists()) {
        readPlistFile(s.frameworkPlist, s.frameworkProperties);
    }

    s.generator.seed(currentTimeIn100ns());
    s.installId = getOrSetFrameworkProperty(kInstallUuidKey, generateUuid());
    return writeFrameworkPlist();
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
    return writePlistFile(s.frameworkProperties, qvutil::getNativeFilePath(s.frameworkPlist));
}

qvutil::FilePath getFrameworkPlistFile()
{
    return state().frameworkPlist;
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
