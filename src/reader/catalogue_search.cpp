#include "reader/catalogue_search.h"

#include "base/header.h"
#include "reader/html_to_text.h"
#include "reader/obscene_filter.h"
#include "reader/page_renderer.h"
#include "text/cp1251.h"

namespace tarvik {

void CatalogueSearch::LoadAll() {
    if (loaded_) return;
    bases_.clear();
    for (int i = 0; i < catalogue_.Count(); ++i) {
        auto base = std::make_unique<Base>();
        if (std::optional<BaseItems> items = LoadBaseItems(catalogue_, i)) base->Items = std::move(*items);
        base->Search = std::make_unique<SearchText>(base->Items);
        bases_.push_back(std::move(base));
    }
    loaded_ = true;
}

std::vector<CatalogueHit> CatalogueSearch::FindAll(std::string_view pattern) {
    LoadAll();
    std::vector<CatalogueHit> hits;
    for (int i = 0; i < static_cast<int>(bases_.size()); ++i) {
        for (std::int32_t at = bases_[i]->Search->FindItem(pattern, 0); at >= 0;
             at = bases_[i]->Search->FindItem(pattern, at + 1)) {
            hits.push_back({i, at});
        }
    }
    return hits;
}

std::string_view CatalogueSearch::Item(const CatalogueHit& hit) const {
    return bases_[hit.BaseIndex]->Items[static_cast<std::size_t>(hit.Item)];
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
