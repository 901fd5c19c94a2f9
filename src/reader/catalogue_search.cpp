#include "reader/catalogue_search.h"

#include "base/header.h"
#include "base/item_loading.h"
#include "reader/html_to_text.h"
#include "reader/obscene_filter.h"
#include "reader/page_renderer.h"
#include "text/ansi.h"
#include "text/cp1251.h"

namespace tarvik {

std::optional<CatalogueHits> FindInEveryBase(const BaseCatalogue& catalogue, std::string_view pattern,
                                             bool stars, const SearchProgress& progress) {
    CatalogueHits found;
    for (int index = 0; index < catalogue.Count(); ++index) {
        if (std::optional<BaseItems> items = LoadBaseItems(catalogue, index)) {
            const SearchText search(*items);
            for (std::int32_t at = search.FindItem(pattern, 0); at >= 0;
                 at = search.FindItem(pattern, at + 1)) {
                const std::u16string line = FirstLine(catalogue.Bases[index].HeaderText,
                                                      (*items)[static_cast<std::size_t>(at)], stars);
                const std::string kept = ToAnsi(std::u16string_view(line).substr(0, kHitLineLength));
                found.Hits.push_back({index, at, found.Lines.size(), kept.size()});
                found.Lines += kept;
            }
        }
        if (progress && !progress(index + 1)) return std::nullopt;
    }
    found.Hits.shrink_to_fit();
    found.Lines.shrink_to_fit();
    return found;
}

std::u16string CatalogueHits::Line(const CatalogueHit& hit) const {
    return DecodeBaseText(std::string_view(Lines).substr(hit.LineBegin, hit.LineSize));
}

std::u16string FirstLine(std::string_view headerText, std::string_view item, bool stars) {
    // A row shows no more of an item than its page would; a row is drawn each time it comes
    // into view, and an item may be megabytes long.
    item = item.substr(0, kMaxPageItemBytes);
    const bool html = HasOption(headerText, "html");
    if (!html) item = item.substr(0, item.find('|'));
    std::u16string text = DecodeBaseText(item);
    if (html) {
        // The converter never keeps the last character of what it is given.
        text = HtmlToPlainText(text + u' ');
        const std::size_t start = text.find_first_not_of(u"\r\n ");
        text.erase(0, std::min(start, text.size()));
        text.erase(std::min(text.find_first_of(u"\r\n"), text.size()));
    }
    if (stars) MaskObsceneText(text);
    return text;
}

}  // namespace tarvik
