#pragma once
// Org_Q7, Org_Q7n, Org_SF3 and Org_SF3n: the cards of an organisation and of
// the region's responsible organisation, in the old and the new layout, as one
// window laid out from the card's description.

#include "register/general_data.h"
#include "ui/window.h"

#include <vector>

class QTabWidget;

namespace voskel {
struct Workspace;
}

namespace voskel::register_ {

/// A card over its row: boxes bound to the row's fields, each written when it
/// is left; every box disabled in a read-only year.
class CardWindow : public ui::Window
{
public:
    CardWindow(const CardLayout& layout, CardRow& row, const QStringList& kinds, const QString& header, bool editable);
    ~CardWindow() override;

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct BoundBox;

    [[nodiscard]] QWidget* makeBox(const CardBox& description, const QStringList& kinds);
    /// One page; its captions take \a captionWidth pixels.
    [[nodiscard]] QWidget* makePage(const CardPage& page, int pageNumber, const QStringList& kinds, int captionWidth);
    [[nodiscard]] BoundBox* boxOf(QObject* watched);
    [[nodiscard]] BoundBox* focusedBox();
    /// Runs the box's check and stores its text; false when the box may not be left.
    [[nodiscard]] bool leave(BoundBox& box);
    /// Leaves the box that has the focus, as before any button or page change acts.
    [[nodiscard]] bool leaveFocusedBox();
    void keepFocusIn(BoundBox& box);
    void showStored(const QByteArray& field);
    void showEveryField();
    void focusFirstBox(int page);
    void carryOverLastYear();
    void exit();

    const CardLayout& layout_;
    CardRow& row_;
    const bool editable_;
    QTabWidget* pages_;
    std::vector<BoundBox> boxes_;
    bool showing_ = false;  ///< the boxes are being filled from the row, not typed into
    bool refocusing_ = false;  ///< the focus goes back to a box that refused to be left
    bool turningPage_ = false;  ///< a click or Ctrl+Tab is turning the page, which places the focus itself
    BoundBox* selectedByClick_ = nullptr;  ///< the box that a mouse press is bringing the focus into
    bool closed_ = false;
};

/// Org_Q7 or Org_Q7n by the working year: the organisation-year of gcStrF,
/// headed by name_W1, read only when glYearE is false.
void showOrganisationCard(Workspace& workspace);

/// Org_SF3 or Org_SF3n by the working year: the region-year of gnYearW and the
/// installation code gcCodPr, read only when glYearE is false.
void showRegionCard(Workspace& workspace);

}  // namespace voskel::register_
