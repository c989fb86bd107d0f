// The Windows behaviour cases against this tier's stand-ins, on drive C: mapped to a temporary
// folder.
#include "pe/scenario.h"
#include "pe/stand_ins.h"
#include "pe/thread_block.h"
#include "pe/windows_api_cases.h"
#include "pe/windows_paths.h"

namespace glossmill::pe {

const WindowsApi& ApiUnderTest() {
    static const WindowsApi api = [] {
        SetUpThreadBlock();  // the last-error value lives in the thread block
        return StandInApi();
    }();
    return api;
}

std::string CaseFolder() {
    static DriveFolder drive;
    static int next = 0;
    SetDriveRoot(drive.Root());
    const std::string folder = "C:\\Cases" + std::to_string(next++);
    ApiUnderTest().CreateDirectoryA(folder.c_str(), nullptr);
    return folder + "\\";
}

}  // namespace glossmill::pe
