/*
 * Shows a run's write and read failures in an error message box with an OK button, built from the
 * fixed texts and, for a failed write, the system's text for the error number.
 */
#include "run_messages.h"

#include "message_box.h"
#include "output_file.h"

void ShowRunError(const std::string& strText) { QuelmMessageBox(strText, EMessageIcon::Error, EMessageButtons::Ok); }

void ShowCannotCreate(const std::string& strPath) { ShowRunError("Can't write to file " + strPath + "\n"); }

void ShowWriteFailure(const std::string& strPath, int nError) {
    ShowRunError("Can't write to file " + strPath + "\n" + SystemErrorText(nError));
}

void ShowReadFailure(const std::string& strPath, const std::string& strReason) {
    ShowRunError(std::string(g_szReadErrorText) + "\n" + strPath + ": " + strReason);
}
