// SPDX-License-Identifier: MIT
#include "carrier_probe.h"

#include "quelm_project.h"

// A decoded image decides the result outright: the file counts as readable and an image, and
// bPayload follows the flag that ProbeImage left in the project.
SCarrierProbe ProbeCarrier(CQuelmProject& project, const std::string& strPath) {
    SCarrierProbe probe;
    if (project.ProbeImage(strPath, &probe.error)) {
        probe.bReadable = probe.bImage = true;
        probe.bPayload = project.m_bPayloadFound != 0;
        if (!probe.bPayload)
            probe.error = {ERunError::NoPayload, strPath, 0, {}};
        return probe;
    }
    // The flag is reset so that only LoadPayload below can set it; probe.error still holds why the
    // image was not read, which stays when no payload turns up.
    project.m_bPayloadFound = 0;
    if (IsUnreadableInput(probe.error))
        return probe;
    probe.bReadable = true;
    if (project.LoadPayload(strPath)) {
        probe.bPayload = true;
        project.m_strSourcePath = strPath;
        project.m_bPayloadFound = 1;
    }
    return probe;
}
