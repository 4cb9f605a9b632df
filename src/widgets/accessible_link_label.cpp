// SPDX-License-Identifier: MIT
#include "accessible_link_label.h"

#include "link_label.h"

namespace {

// Only CLinkLabel widgets get this interface; nullptr lets Qt fall back to other factories for
// everything else.
QAccessibleInterface* LinkLabelFactory(const QString& strClass, QObject* pObject) {
    if (strClass == QLatin1String("CLinkLabel") && pObject != nullptr && pObject->isWidgetType()) {
        return new CAccessibleLinkLabel(static_cast<CLinkLabel*>(pObject));
    }
    return nullptr;
}

} // namespace

CAccessibleLinkLabel::CAccessibleLinkLabel(CLinkLabel* pLabel) : QAccessibleWidget(pLabel, QAccessible::Link) {}

void CAccessibleLinkLabel::InstallFactory() {
    static const bool bInstalled = [] {
        QAccessible::installFactory(LinkLabelFactory);
        return true;
    }();
    (void)bInstalled;
}

CLinkLabel* CAccessibleLinkLabel::Label() const {
    return static_cast<CLinkLabel*>(widget());
}

QString CAccessibleLinkLabel::text(QAccessible::Text eText) const {
    if (eText == QAccessible::Name && Label()->accessibleName().isEmpty()) {
        // With no accessible name set, the link is named by its LinkText().
        return Label()->LinkText();
    }
    if (eText == QAccessible::Value) {
        // The value is the link's target, converted from std::string as UTF-8.
        return QString::fromStdString(Label()->Target());
    }
    return QAccessibleWidget::text(eText);
}

QAccessible::State CAccessibleLinkLabel::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    // Always marked as linked, whatever the base state reports.
    state.linked = true;
    return state;
}

QStringList CAccessibleLinkLabel::actionNames() const {
    // The press action is listed first, ahead of the base class's actions, whether or not the
    // label is enabled.
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void CAccessibleLinkLabel::doAction(const QString& strAction) {
    if (strAction == pressAction()) {
        // Press goes to Activate(); any other action falls through to the base class.
        Label()->Activate();
        return;
    }
    QAccessibleWidget::doAction(strAction);
}
