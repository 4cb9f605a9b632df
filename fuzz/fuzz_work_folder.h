// SPDX-License-Identifier: MIT
// A private folder for fuzz targets that write files: a target folder inside it for the run, and a
// temporary folder that the run uses through TMPDIR (TMP on Windows). Checks after each input that
// nothing was written beside the target folder and no temporary file was left, then empties both.
#pragma once

#include <string>

class CFuzzWorkFolder {
public:
    CFuzzWorkFolder();
    ~CFuzzWorkFolder();
    CFuzzWorkFolder(const CFuzzWorkFolder&) = delete;
    CFuzzWorkFolder& operator=(const CFuzzWorkFolder&) = delete;

    // The target folder with one trailing separator, as a run takes it.
    std::string Target() const { return m_strRoot + "/out/"; }
    // True when nothing was written into the target folder since the last CheckAndClear.
    bool TargetIsEmpty() const;
    // Aborts when anything but the two folders is in the work folder or a temporary file is left;
    // then empties the target folder.
    void CheckAndClear() const;

private:
    std::string m_strRoot;
};
