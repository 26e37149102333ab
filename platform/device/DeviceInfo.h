// Device and installation information: the application version from the build, the
// per-installation id "install.uuid" kept in "framework.plist" at the top of the save root, and
// the version-4 UUID generator. initDeviceInfo runs once at start-up, after the file roots are
// set; the property file is rewritten at every start once the game's window is open (nothing is
// written before): through a scratch file renamed over it, keeping the previous version as
// "framework.plist.bak", which stands in when the file does not parse.
#pragma once

#include "engine/base/Value.h"
#include "platform/files/FilePath.h"

#include <cstdint>
#include <string>

namespace qvplatform {

// Sets the version text, loads "framework.plist", seeds the UUID generator from the clock and
// makes sure "install.uuid" is set. Writes nothing: the launch writes the file back
// (writeFrameworkPlist) once the window is open.
void initDeviceInfo();

std::string getAppVersion();
// A random version-4 UUID, 36 lower-case characters.
std::string generateUuid();
// Seeds the UUID generator (start-up does this from the clock; tests pick their own seed).
void seedUuidGenerator(uint64_t seed);

// The property's text; the default is stored first when the key is missing.
std::string getOrSetFrameworkProperty(const std::string& key, const std::string& defaultValue);
// Writes the properties through a scratch file renamed over "framework.plist"; a version of the
// file that parses is kept as the previous copy first. False when the new version could not be
// written; the files are then left as they were.
bool writeFrameworkPlist();
qvutil::FilePath getFrameworkPlistFile();
// "framework.plist.bak": the previous version of the file.
qvutil::FilePath getPreviousFrameworkPlistFile();
const cocos2d::ValueMap& getFrameworkProperties();

// The current system time in 100-nanosecond units since 1970-01-01.
uint64_t currentTimeIn100ns();

} // namespace qvplatform

namespace qvutil {

std::string getAppVersion();
std::string generateUuid();

} // namespace qvutil
