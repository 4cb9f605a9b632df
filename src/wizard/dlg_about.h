// SPDX-License-Identifier: MIT
// The About box: the program's icon, name, version and notice.
#pragma once

#include <QDialog>

class CDlgAbout : public QDialog {
    Q_OBJECT
public:
    explicit CDlgAbout(QWidget* pParent = nullptr);
};
