// SPDX-License-Identifier: MIT
#include "chooser_seam.h"

#include "path_text.h"

#include <QFileDialog>
#include <QStringList>

namespace {

// bQueued is kept apart from strPath because a queued cancel is a nullopt path, so the path alone
// cannot show whether an answer waits.
struct SNextAnswer {
    bool bQueued = false;
    std::optional<std::string> strPath;
};

SNextAnswer& NextAnswer() {
    static SNextAnswer g_next;
    return g_next;
}

// The outer optional is empty when nothing is queued; the inner one is the answer, where nullopt
// means cancel. Taking the answer clears the flag, so each queued answer serves one chooser.
std::optional<std::optional<std::string>> TakeNextAnswer() {
    SNextAnswer& next = NextAnswer();
    if (!next.bQueued) {
        return std::nullopt;
    }
    next.bQueued = false;
    return next.strPath;
}

// Each pattern and its upper-case twin: the file system here tells letter case apart.
QString CaseBlindPatterns(const QString& strPatterns) {
    QStringList patterns;
    // For example, "*.bmp; *.jpg" gives "*.bmp *.BMP *.jpg *.JPG"; a pattern with no lower-case
    // letter, such as "*.*", appears once.
    for (const QString& strPattern : strPatterns.split(';', Qt::SkipEmptyParts)) {
        const QString strTrimmed = strPattern.trimmed();
        patterns << strTrimmed;
        if (strTrimmed.toUpper() != strTrimmed) {
            patterns << strTrimmed.toUpper();
        }
    }
    return patterns.join(' ');
}

} // namespace

void CChooserSeam::SetNextAnswer(const std::string& strPath) {
    NextAnswer() = {true, strPath};
}

void CChooserSeam::SetNextCancel() {
    NextAnswer() = {true, std::nullopt};
}

void CChooserSeam::ClearNextAnswer() {
    NextAnswer() = {};
}

bool CChooserSeam::HasNextAnswer() {
    return NextAnswer().bQueued;
}

std::string CChooserSeam::ConvertFilter(const std::string& strFilter) {
    const QStringList parts = QString::fromStdString(strFilter).split('|');
    QStringList entries;
    // Parts are read in pairs and an unpaired last part is skipped: "Bitmaps (*.bmp)|*.bmp||"
    // splits into four parts, the first pair gives "Bitmaps (*.bmp *.BMP)" and the empty text of
    // the next pair stops the loop.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString strText = parts[i];
        if (strText.isEmpty()) {
            break; // the "||" that ends the list
        }
        // a display text that already shows its patterns in brackets keeps only its words
        const qsizetype nOpen = strText.lastIndexOf('(');
        // nOpen > 0 keeps whole a text that begins with its bracket, so an entry is never left
        // with no words at all.
        if (nOpen > 0 && strText.endsWith(')')) {
            strText = strText.left(nOpen).trimmed();
        }
        entries << QStringLiteral("%1 (%2)").arg(strText, CaseBlindPatterns(parts[i + 1]));
    }
    return entries.join(QStringLiteral(";;")).toStdString();
}

std::optional<std::string> CChooserSeam::GetOpenFileName(QWidget* pOwner, const std::string& strFilter) {
    // A queued answer, including a queued cancel, is returned before any dialog is built.
    if (auto answer = TakeNextAnswer()) {
        return *answer;
    }
    const QString strQtFilter = QString::fromStdString(ConvertFilter(strFilter));
    // The part before the first ";;" is the first entry, which the dialog shows selected.
    QString strSelected = strQtFilter.section(QStringLiteral(";;"), 0, 0);
    const QString strPath = QFileDialog::getOpenFileName(pOwner, QString(), QString(), strQtFilter, &strSelected);
    // The dialog returns an empty path when cancelled.
    if (strPath.isEmpty()) {
        return std::nullopt;
    }
    return QStringToPath(strPath);
}

std::optional<std::string> CChooserSeam::GetExistingDirectory(QWidget* pOwner, const std::string& strTitle) {
    if (auto answer = TakeNextAnswer()) {
        return *answer;
    }
    const QString strPath = QFileDialog::getExistingDirectory(pOwner, QString::fromStdString(strTitle));
    if (strPath.isEmpty()) {
        return std::nullopt;
    }
    return QStringToPath(strPath);
}
