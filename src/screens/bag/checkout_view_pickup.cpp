// The checkout screen's pickup section: where and roughly when, and the choice between as soon as possible and one
// of the next open slots. The choice lives in the store only.
#include "design/theme/style_terms.h"
#include "design/theme/theme_fonts.h"
#include "design/theme/theme_readers.h"
#include "platform/text/casing.h"
#include "platform/text/date_format.h"
#include "screens/bag/checkout_view.h"
#include "store/app_store.h"

namespace {

// How many open slots the section offers.
constexpr qsizetype kOfferedSlots = 5;

}  // namespace

// Picks one of three states for the choices: the progress row while slots are being refreshed,
// even if older slots are still held; the options when there are slots; otherwise nothing. The
// status text and the estimate notice are decided separately, so they can appear beside any of the
// three. Every option button writes through choosePickup, and the marks are read back from
// selectedPickupAt, so no selection is kept in the view.
ui::View CheckoutView::pickupTimeChooser() {
    AppStore& s = store();
    const PickupAvailability& availability = s.pickupAvailability.get();
    ui::View choices = ui::View();
    if (s.isRefreshingPickupSlots.get()) {
        choices = refreshingRow();
    } else if (!availability.slots.isEmpty()) {
        // May end up empty when every slot is closed; the as-soon-as-possible option is still
        // shown then.
        QList<PickupSlot> offered;
        // Closed slots are skipped before counting, so the limit applies to open ones. Of eight
        // slots with the first and third closed, the section offers the second, fourth, fifth,
        // sixth and seventh, in the store's order.
        for (const PickupSlot& slot : availability.slots) {
            if (!slot.available) continue;
            offered.append(slot);
            if (offered.size() == kOfferedSlots) break;
        }
        // No chosen time stands for as soon as possible, so choosing this option clears the stored
        // time, and the option reads as selected whenever none is stored.
        ui::View asap = ui::Button(asapRow(), [&s] { s.choosePickup(std::nullopt); })
                            .buttonStyle(ui::plainButtonStyle())
                            .accessibilityChoice(ui::ChoiceKind::radio, !s.selectedPickupAt.get().has_value());
        choices = ui::Group({
            ui::Text(QStringLiteral("CHOOSE A PICKUP TIME")).font(labelFont(12)).accessibilityHeader(3),
            asap.id(QStringLiteral("asap")),
            // Two slots may share a start; the position keeps their keys apart.
            ui::Group([&] {
                // A slot's key joins its start, written with three fixed decimals, and its
                // position among the offered slots: a start of 1000.5 in third place gives
                // "1000.500#2".
                std::vector<ui::View> rows;
                for (qsizetype i = 0; i < offered.size(); ++i)
                    rows.push_back(slotButton(offered[i]).id(QString::number(offered[i].startsAt.sinceReferenceDate, 'f', 3) +
                                                             u'#' + QString::number(i)));
                return rows;
            }()),
        });
    }
    const std::optional<QString>& status = availability.statusMessage;
    // A missing status and an empty one are treated alike, so an empty message leaves no blank
    // line of text.
    ui::View statusText = status && !status->isEmpty()
                              ? ui::Text(*status).font(runningTextFont()).foreground(mutedForegroundColor()).fixedSize(false, true)
                              : ui::View();
    // Needs both conditions: a mode other than "off", and an estimate that does not include
    // outside workload. Once that workload is visible, the text would be untrue and is left out.
    ui::View estimateNotice =
        availability.mode != u"off" && !availability.externalWorkloadVisible
            ? ui::Text(QStringLiteral("The estimate currently reflects orders visible to this ordering service. Staff can "
                                      "add a rush delay or override it when counter, phone, or catering work is not "
                                      "connected."))
                  .font(runningTextFont())
                  .foreground(mutedForegroundColor())
                  .fixedSize(false, true)
            : ui::View();
    return ui::Group({pickupHeader(), choices, statusText, estimateNotice});
}

ui::View CheckoutView::pickupHeader() {
    ui::View icon = ui::SystemImage(QStringLiteral("takeoutbag.and.cup.and.straw.fill"))
                        .font(ui::Font::title3().bold())
                        .frame(44, 44)
                        .background(backgroundColor());
    // The trailing spacer takes up the spare width, which keeps the icon and the details at the
    // leading edge.
    return ui::HStack(ui::VAlign::top, 13, {icon, pickupDetails(), ui::Spacer()});
}

// Only the preparation minutes come from the store; they are read each time the view is built, so
// a new status shows at the next build.
ui::View CheckoutView::pickupDetails() {
    // Fixed texts: published site content does not change them.
    return ui::VStack(ui::HAlign::leading, 4,
                      {ui::Text(QStringLiteral("PICKUP / QUENDERHOF'S DELI")).font(labelFont(14)).fixedSize(false, true).accessibilityHeader(),
                       ui::Text(QStringLiteral("418 S Main Street, Larkmeade, Texas")).font(runningTextFont()).fixedSize(false, true),
                       ui::Text(QStringLiteral("Estimated ready time / approximately ") +
                                QString::number(store().apiStatus->prepMinutes) + QStringLiteral(" minutes"))
                           .font(runningTextFont())
                           .foreground(mutedForegroundColor())
                           .fixedSize(false, true)});
}

ui::View CheckoutView::refreshingRow() {
    return ui::HStack(ui::VAlign::center, {ui::ProgressView(), ui::Text(QStringLiteral("Checking current pickup capacity\u2026"))
                                                                  .font(runningTextFont())
                                                                  .fixedSize(false, true)});
}

// Shares its selected test with the button in pickupTimeChooser, so the drawn mark and the radio
// state given to accessibility agree.
ui::View CheckoutView::asapRow() {
    AppStore& s = store();
    const std::optional<Date>& recommended = s.pickupAvailability->recommendedAt;
    // With no recommendation there is no time to format, so the subtitle says that the server will
    // settle it and names no hour.
    const QString subtitle = recommended
                                 ? QStringLiteral("Current recommendation / ") + text::shortTime(*recommended)
                                 : QStringLiteral("The server will confirm the soonest honest pickup time before payment");
    return pickupOptionRow(!s.selectedPickupAt.get().has_value(), QStringLiteral("AS SOON AS POSSIBLE"), subtitle);
}

// The promised time is what gets stored and compared, not the slot's start, which serves only as
// part of the row's key. It is copied into the action because the slot belongs to a list local to
// pickupTimeChooser, which is gone by the time of a tap.
ui::View CheckoutView::slotButton(const PickupSlot& slot) {
    AppStore& s = store();
    // The optional is tested before it is read: with no chosen time, no slot is selected and the
    // as-soon-as-possible row is.
    const std::optional<Date>& chosen = s.selectedPickupAt.get();
    return ui::Button(slotRow(slot), [&s, promisedAt = slot.promisedAt] { s.choosePickup(promisedAt); })
        .buttonStyle(ui::plainButtonStyle())
        .accessibilityChoice(ui::ChoiceKind::radio, chosen && *chosen == slot.promisedAt);
}

// Repeats the comparison made in slotButton so that the visible mark and the accessibility state
// change together; a change to one has to be made in both.
ui::View CheckoutView::slotRow(const PickupSlot& slot) {
    const std::optional<Date>& chosen = store().selectedPickupAt.get();
    return pickupOptionRow(chosen && *chosen == slot.promisedAt, text::uppercased(text::shortTime(slot.promisedAt)),
                           QStringLiteral("Available pickup time"));
}

// Draws both kinds of option, so they look alike. Selection is shown three ways at once, by the
// symbol, the fainter fill and the thicker border, and so does not depend on colour alone.
ui::View CheckoutView::pickupOptionRow(bool isSelected, const QString& title, const QString& subtitle) {
    ui::View mark = ui::SystemImage(isSelected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"))
                        .foreground(accentColor());
    ui::View texts = ui::VStack(ui::HAlign::leading, 2,
                                {ui::Text(title).font(labelFont(12)),
                                 ui::Text(subtitle)
                                     .font(runningTextFont())
                                     .foreground(mutedForegroundColor())
                                     .fixedSize(false, true)});
    ui::View row = ui::HStack(ui::VAlign::center, {mark, texts, ui::Spacer()})
                       .foreground(foregroundColor())
                       .padding(10)
                       .background(isSelected ? backgroundColor().opacity(0.42) : backgroundColor());
    // The content shape is set on the outlined row as a whole, so the button that wraps it takes
    // in the outline and padding as well as the texts.
    return outlined(row, borderColor(), isSelected ? thickRuleWidth() : thinStrokeWidth()).contentShape();
}
