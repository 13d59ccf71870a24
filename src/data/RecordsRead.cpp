// The walk through a log's stored records, failing where its file's reading failed.
#include "data/RecordsRead.h"

namespace tanvel {

const LogRecord& RecordWalk::next() {
  ++number_;
  if (number_ >= stored_.failsAt) throw stored_.failure;
  const auto index = static_cast<std::size_t>(number_ - 1);
  return index < stored_.records.size() ? stored_.records[index] : pastEnd_;
}

}  // namespace tanvel
