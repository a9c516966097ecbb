#include "src/dialogs/catalog_listing.h"

#include <string_view>

#include "src/common/sort_array.h"
#include "src/common/text.h"

namespace dialogs {
namespace {

// The items of the listing just started on the context, each cut from its
// fixed-width item by `name_of`; empty as soon as one cannot be read.
template <typename Item, typename NameOf>
std::vector<std::string> ReadItems(OlapHandle context, int16_t count, int16_t item_type,
                                   NameOf name_of) {
  // The count is a signed 16-bit number: one past its range reads as negative.
  if (count <= 0) return {};
  std::vector<std::string> names(static_cast<size_t>(count));
  for (std::string& name : names) {
    Item item{};
    if (OlapGetNextItem(context, item_type, &item) != OLAP_OK) return {};
    name = name_of(item);
  }
  return names;
}

struct ApplicationItem {
  char application[OLAP_APPLICATION_NAME_SIZE];
};

struct DatabaseItem {
  char application[OLAP_APPLICATION_NAME_SIZE];
  char database[OLAP_DATABASE_NAME_SIZE];
};

}  // namespace

std::vector<std::string> ListApplications(OlapHandle context) {
  if (context == 0) return {};
  int16_t count = 0;
  OlapListApplications(context, &count);
  std::vector<std::string> names = ReadItems<ApplicationItem>(
      context, count, OLAP_ITEM_APPLICATION, [](const ApplicationItem& item) {
        return common::TrimAtNul(std::string_view(item.application, sizeof item.application));
      });
  common::SortArray(names, false, common::CompareMode::kBinary);
  return names;
}

std::vector<std::string> ListDatabases(OlapHandle context, const std::string& application) {
  if (context == 0) return {};
  int16_t count = 0;
  OlapListDatabases(context, application.c_str(), &count);
  std::vector<std::string> names =
      ReadItems<DatabaseItem>(context, count, OLAP_ITEM_DATABASE, [](const DatabaseItem& item) {
        return common::TrimAtNul(std::string_view(item.database, sizeof item.database));
      });
  common::SortArray(names, false, common::CompareMode::kText);
  return names;
}

}  // namespace dialogs
