#pragma once

#include <functional>

class QAbstractItemView;

namespace tarvik::widgets {

// Runs open when Enter or Return is pressed on list, before a dialog would take the key for its
// default button; other keys move through the list as usual.
void OpenOnEnter(QAbstractItemView* list, std::function<void()> open);

}  // namespace tarvik::widgets
