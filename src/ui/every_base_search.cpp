#include "ui/every_base_search.h"

#include "ui/work_progress.h"

namespace tarvik::ui {

std::optional<EveryBaseHits> SearchEveryBaseWithProgress(ReadingSession& session, std::u16string_view typed,
                                                         QWidget* parent,
                                                         const std::function<void(QDialog&)>& show) {
    const std::u16string text(typed);
    const int total = session.Catalogue().Count();
    std::optional<EveryBaseHits> found;
    const WorkLook look{
        QStringLiteral("SearchProgress"), total, [total](int searched) {
            return QStringLiteral("Поиск во всех базах: просмотрено %1 из %2").arg(searched).arg(total);
        }};
    const bool ended = RunWithProgress(
        [&](const WorkStep& step) { found = session.SearchEveryBase(text, step); }, look, parent, show);
    if (!ended) return std::nullopt;
    return found;
}

}  // namespace tarvik::ui
