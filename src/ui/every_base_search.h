#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string_view>

#include "reader/reading_session.h"

class QWidget;

namespace tarvik::ui {

// The search through every base for what was typed, off the window's thread. The window waits
// for it up to kQuietSearch; a longer search shows a progress bar of the bases searched, by show
// (which runs the dialog modally over parent), and Esc or "Отмена" cancels it. Nothing when
// cancelled; std::bad_alloc when memory is short for the hits.
std::optional<EveryBaseHits> SearchEveryBaseWithProgress(ReadingSession& session, std::u16string_view typed,
                                                         QWidget* parent,
                                                         const std::function<void(QDialog&)>& show);

inline constexpr int kQuietSearchMs = 300;

}  // namespace tarvik::ui
