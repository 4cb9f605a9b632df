// SPDX-License-Identifier: MIT
// The template builder, the frame's page placement, the Open dialog's filter and the size format.
#include "chooser_seam.h"
#include "dialog_builder.h"
#include "dlg_file_list.h"
#include "dlg_wizard.h"
#include "dlg_wizard_page.h"
#include "resource_ids.h"
#include "resource_images.h"
#include "run_messages.h"
#include "string_table.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Builds each listed template into a bare widget and checks the dialog size and every control's
// geometry against MapDialogRect, so the builder and this conversion must agree on dialog units
// for all five dialogs.
TEST(DialogBuilderTest, PlacesEveryControlAtItsRectangleInDialogUnits) {
    const CDialogBuilder builder;
    // Both base units must be positive; with a zero unit every mapped rectangle would be empty and
    // the geometry checks below would pass without testing anything.
    ASSERT_GT(builder.BaseUnitX(), 0);
    ASSERT_GT(builder.BaseUnitY(), 0);
    for (int nDialog : {IDD_ABOUTBOX, IDD_WELCOME, IDD_IMAGE, IDD_FILELIST, IDD_EXTRACT}) {
        const SDlgTemplate* pTemplate = FindDialogTemplate(nDialog);
        ASSERT_NE(pTemplate, nullptr) << nDialog;
        QWidget dialog;
        const auto controls = builder.Build(&dialog, *pTemplate);
        EXPECT_EQ(dialog.size(), builder.MapDialogRect(0, 0, pTemplate->cx, pTemplate->cy).size());
        for (const SDlgItem& item : pTemplate->items) {
            // Items with a negative id are left out of the check; every other id must be found in
            // the returned map.
            if (item.nId < 0) {
                continue;
            }
            // The count must be exactly one, so a template item whose id has no control in the map
            // fails here instead of throwing from at() below.
            ASSERT_EQ(controls.count(item.nId), 1u) << nDialog << " " << item.nId;
            QWidget* pControl = controls.at(item.nId);
            // The id must also be readable back from the control itself, not only through the map
            // the builder returns.
            EXPECT_EQ(DlgItemId(pControl), item.nId);
            // Worked example with BaseUnitX 8 and BaseUnitY 16: an item at (8, 16) sized (4, 8)
            // maps to (16, 32) sized (8, 16), per the rule checked at the end of this test.
            EXPECT_EQ(pControl->geometry(), builder.MapDialogRect(item.x, item.y, item.cx, item.cy))
                << nDialog << " " << item.nId;
        }
    }
    // x * average width / 4 and y * height / 8
    EXPECT_EQ(builder.MapDialogRect(8, 16, 4, 8),
              QRect(2 * builder.BaseUnitX(), 2 * builder.BaseUnitY(), builder.BaseUnitX(), builder.BaseUnitY()));
}

// Checks that the template's styles (password echo, hidden status and progress) and texts survive
// the build, and that unknown dialog ids give null.
TEST(DialogBuilderTest, TemplatesCarryTheirTextsAndStyles) {
    QWidget page;
    // No null check here: IDD_EXTRACT's template is asserted to exist by the test above.
    const auto controls = CDialogBuilder().Build(&page, *FindDialogTemplate(IDD_EXTRACT));
    // qobject_cast gives null when IDC_PASSWORD is not built as a QLineEdit, so this line also
    // pins the control's class.
    EXPECT_EQ(qobject_cast<QLineEdit*>(controls.at(IDC_PASSWORD))->echoMode(), QLineEdit::Password);
    EXPECT_EQ(qobject_cast<QLabel*>(controls.at(IDC_PASSWORD_PROMPT))->text(), "Protected fiile, enter the password:");
    // isHidden is used rather than isVisible: the page is never shown, so isVisible is false for
    // every control, while isHidden is true only for controls hidden explicitly.
    EXPECT_TRUE(controls.at(IDC_STATUS)->isHidden());
    EXPECT_TRUE(controls.at(IDC_PROGRESS)->isHidden());
    // items[1] is positional, so reordering IDD_IMAGE's items changes which text this line reads.
    EXPECT_EQ(FindDialogTemplate(IDD_IMAGE)->items[1].strText, "Click \"Open\" button to select image:");
    EXPECT_EQ(FindDialogTemplate(IDD_WIZARD)->FindItem(IDC_NEXT)->strText, "&Next");
    // An id with no template gives nullptr rather than an error.
    EXPECT_EQ(FindDialogTemplate(999), nullptr);
    EXPECT_EQ(LoadResString(IDS_SELECT_VALID_IMAGE), "Please select a valid image file first!");
    // text 102 is the temporary-archive text the run shows, five leading blanks included
    EXPECT_EQ(LoadResString(IDS_TEMP_FILE), g_szTempFileText);
}

// An untitled group box with a label lying on its top edge is drawn so the label reads as the
// box's title; a box that has a title of its own keeps its template rectangle.
TEST(DialogBuilderTest, ALabelOverAnUntitledGroupBoxReadsAsItsTitle) {
    QWidget page;
    const CDialogBuilder builder;
    builder.Build(&page, *FindDialogTemplate(IDD_WELCOME));
    const QList<QGroupBox*> boxes = page.findChildren<QGroupBox*>();
    // The welcome template is expected to hold exactly one group box; a second would make boxes[0]
    // ambiguous.
    ASSERT_EQ(boxes.size(), 1);
    const QRect box = boxes[0]->geometry();
    QLabel* pTitle = nullptr;
    for (QLabel* pLabel : page.findChildren<QLabel*>()) {
        // The title label is picked out by its text, so a change to that text in the welcome
        // template must be made here too.
        if (pLabel->text() == "File RaDozozez") {
            pTitle = pLabel;
        } else {
            // Only the title label fills its background; every other label leaves it unpainted.
            EXPECT_FALSE(pLabel->autoFillBackground()) << pLabel->text().toStdString();
        }
    }
    ASSERT_NE(pTitle, nullptr);
    // the box's line runs through the label, which paints over it
    const QRect title = pTitle->geometry();
    // Together with the next check, this puts the box's top edge strictly inside the title label's
    // vertical span.
    EXPECT_GT(box.top(), title.top());
    EXPECT_LT(box.top(), title.bottom());
    // The box is moved down by half a base unit. Worked example with BaseUnitY 16: template top 19
    // maps to 19 * 16 / 8 = 38, plus 16 / 2 = 8, gives 46.
    EXPECT_EQ(box.top(), builder.MapDialogRect(7, 19, 214, 77).top() + builder.BaseUnitY() / 2);
    // Filling its background is what lets the label cover the box's line where they cross.
    EXPECT_TRUE(pTitle->autoFillBackground());

    // a box with a title of its own is placed as it stands
    QWidget image;
    // IDD_IMAGE's single group box carries its own title, so no half-unit offset is applied to it.
    builder.Build(&image, *FindDialogTemplate(IDD_IMAGE));
    ASSERT_EQ(image.findChildren<QGroupBox*>().size(), 1);
    EXPECT_EQ(image.findChildren<QGroupBox*>()[0]->geometry(), builder.MapDialogRect(126, 68, 94, 102));
}

// Each icon id has a fixed square size, the side picture has its own size, and the toolbar strip
// splits into command and image pairs.
TEST(DialogBuilderTest, ImagesHaveTheirFixedSizes) {
    struct SCase {
        int nId;
        int nSize;
    };
    for (const SCase& c :
         {SCase{IDR_MAINFRAME, 32}, SCase{IDI_BACK, 32}, SCase{IDI_NEXT, 32}, SCase{IDI_CLOSE, 32}, SCase{IDI_HELP, 16},
          SCase{IDI_FOLDER, 16}, SCase{IDI_ADD, 16}, SCase{IDI_REMOVE, 16}, SCase{IDI_DELALL, 16}}) {
        // The id is streamed with each failure so the failing icon can be named.
        EXPECT_EQ(LoadResourceImage(c.nId).size(), QSize(c.nSize, c.nSize)) << c.nId;
    }
    EXPECT_EQ(LoadResourceImage(IDB_SIDE_PICTURE).size(), QSize(120, 296));
    // LoadToolBarImages gives pairs of command id and image; only entries 1 and 3 are checked by
    // id.
    const auto toolBar = LoadToolBarImages(IDR_TOOLBAR);
    ASSERT_EQ(toolBar.size(), 4u);
    EXPECT_EQ(toolBar[1].first, ID_HELP_HELP);
    EXPECT_EQ(toolBar[3].first, ID_HELP_SUPPORT);
    EXPECT_EQ(toolBar[3].second.size(), QSize(16, 16));
}

// Every page is laid out to the right of the side picture and above the separator, with fixed
// gaps, as a direct child of the wizard.
TEST(DialogBuilderTest, TheFramePlacesEveryPageBesideTheSidePictureAboveTheSeparator) {
    CDlgWizard wizard;
    const QRect picture = wizard.findChild<QWidget*>(QStringLiteral("dlgItem%1").arg(IDC_SIDE_PICTURE))->geometry();
    const QRect separator = wizard.findChild<QWidget*>(QStringLiteral("dlgItem%1").arg(IDC_SEPARATOR))->geometry();
    // The picture control is at least as large as the IDB_SIDE_PICTURE image (120 by 296) checked
    // above.
    EXPECT_GE(picture.width(), 120);
    EXPECT_GE(picture.height(), 296);
    const int nRight = picture.x() + picture.width();
    // Worked example: a picture at (0, 0) 120 wide, a wizard 500 wide and a separator at y 320
    // give the page rectangle (122, 0, 376, 318): 2 pixels after the picture, 2 at the right edge
    // and 2 above the separator.
    const QRect expected(nRight + 2, picture.y(), wizard.width() - nRight - 4, separator.y() - picture.y() - 2);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(wizard.Page(i)->geometry(), expected) << i;
        // Pages must be parented to the wizard itself, since their geometry is compared in the
        // wizard's coordinates.
        EXPECT_EQ(wizard.Page(i)->parentWidget(), &wizard);
    }
}

// ConvertFilter turns a "text|patterns|...||" filter into Qt's ";;"-separated form; each pattern
// is listed in lower and upper case, ";" becomes a space, and a description's own parenthesized
// part is replaced by the rebuilt list.
TEST(ChooserSeamTest, ConvertsTheFilterAndPreselectsTheFirstEntry) {
    EXPECT_EQ(CChooserSeam::ConvertFilter("All Supported Image Files|*.bmp;*.jpg|Gif Media(*.gif)|*.gif|PNG File "
                                          "(*.png)|*.png||"),
              "All Supported Image Files (*.bmp *.BMP *.jpg *.JPG);;Gif Media (*.gif *.GIF);;PNG File (*.png *.PNG)");
    // A queued answer makes the next GetOpenFileName return it without showing a chooser; a null
    // parent is accepted.
    CChooserSeam::SetNextAnswer("/some/file.png");
    EXPECT_EQ(CChooserSeam::GetOpenFileName(nullptr, "x|*.x||"), std::optional<std::string>("/some/file.png"));
    // A queued cancel makes the call return nullopt, the same as a chooser closed without a
    // choice.
    CChooserSeam::SetNextCancel();
    EXPECT_EQ(CChooserSeam::GetOpenFileName(nullptr, "x|*.x||"), std::nullopt);
    // Each queued answer is taken by exactly one call, so after the cancel nothing is left over
    // for a later Open.
    EXPECT_FALSE(CChooserSeam::HasNextAnswer());
}

// Sizes are bytes divided by 1024 and rounded to two decimals: 10 bytes is 0.0098 and shows as
// 0.01KB, and 2147483647 is 2097151.999 and rounds up to 2097152.00KB without overflow.
TEST(FileListFormatTest, SizesAreKilobytesWithTwoDecimals) {
    struct SCase {
        int32_t nSize;
        const char* szText;
    };
    for (const SCase& c : {SCase{0, "0.00KB"}, SCase{1536, "1.50KB"}, SCase{1024, "1.00KB"}, SCase{10, "0.01KB"},
                           SCase{2147483647, "2097152.00KB"}}) {
        EXPECT_EQ(FormatFileSize(c.nSize), c.szText);
    }
}

} // namespace
