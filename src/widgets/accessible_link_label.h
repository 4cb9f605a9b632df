// SPDX-License-Identifier: MIT
// CAccessibleLinkLabel: what assistive technology sees of a CLinkLabel: a link named after its text
// (unless it has an accessible name of its own) whose press action opens its target.
#pragma once

#include <QAccessibleWidget>

class CLinkLabel;

class CAccessibleLinkLabel : public QAccessibleWidget {
public:
    explicit CAccessibleLinkLabel(CLinkLabel* pLabel);

    // Makes Qt's accessibility use this interface for every CLinkLabel; installed once.
    static void InstallFactory();

    QString text(QAccessible::Text eText) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& strAction) override;

private:
    CLinkLabel* Label() const;
};
