#pragma once
// The help book: its topics by number, the page of each, and the Help menu's
// commands. The book is compiled into the program; the desktop shows it in a
// help window with contents, index and search. The book keeps the name of the
// help file, "Quoriwin.chm", in the messages of a viewer that cannot show it.

#include <string>
#include <vector>

#include "state/help_topics.h"
#include "state/host.h"

namespace qdx {

inline constexpr const char* kHelpFileName = "Quoriwin.chm";


struct HelpTopic {
  int number;
  const char* page;   // the page of the book ("open_file.html")
  const char* title;  // its title in the contents
};
// Every topic of the book, in the order of its contents.
const std::vector<HelpTopic>& HelpTopics();
// The page of topic `number`; empty for a number the book does not know.
std::string HelpPageOf(int number);
// The topic of a screen (its tab key, as the navigation names it); the
// contents for a key without a page of its own.
int HelpTopicOfScreen(const std::string& screenKey);

enum class HelpView { Contents, Index, Search, Topic };

// The help viewer of the platform.
class HelpViewer {
 public:
  virtual ~HelpViewer() = default;
  // Shows the book at `view`; `topic` is the topic for HelpView::Topic.
  // False when the book cannot be shown.
  virtual bool showHelp(HelpView view, int topic = 0) = 0;
};

// "Contents", "Index", "Help manual" (search) and a topic by number. Each
// returns false after telling the user that the book could not be shown.
bool MenuContentsClick(HelpViewer& viewer, Host& host);
bool MenuIndexClick(HelpViewer& viewer, Host& host);
bool MenuSearchClick(HelpViewer& viewer, Host& host);
bool ShowHelpTopic(HelpViewer& viewer, Host& host, int topic);

}  // namespace qdx
