/*
 * Makes files reachable in two steps, roots then engine access, before device information reads
 * its plist.
 */
#include "app/PlatformStartup.h"

#include "platform/device/DeviceInfo.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FileRoots.h"

namespace qvutil {

void initPlatformFilesAndDevice()
{
    initPlatformDirectories();
    installEngineFileDelegate();
    qvplatform::initDeviceInfo();
}

} // namespace qvutil
