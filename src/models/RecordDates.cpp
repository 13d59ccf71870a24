// Records whose date contradicts the order of the mileage.
#include "models/RecordDates.h"

#include <algorithm>

namespace tanvel {

std::vector<MisdatedRecord> misdatedRecords(const std::vector<NumberedRecord>& records, int currentYear) {
  struct Dated {
    long day;
    double mileage;
    int record;
    Date date;
  };
  std::vector<Dated> dated;
  for (const NumberedRecord& numbered : records) {
    const double mileage = numbered.record.mileage();
    if (!(mileage >= 1)) continue;
    if (const auto date = monthDayYear(numbered.record.date(), currentYear)) {
      dated.push_back({dayNumber(*date), mileage, numbered.number, *date});
    }
  }
  std::sort(dated.begin(), dated.end(), [](const Dated& a, const Dated& b) {
    if (a.mileage != b.mileage) return a.mileage < b.mileage;
    if (a.day != b.day) return a.day < b.day;
    return a.record < b.record;
  });

  // The longest run, in mileage order, whose days never fall: the fewest records doubted.
  const std::size_t n = dated.size();
  std::vector<std::size_t> tails;  // tails[k]: the index ending the best run of length k + 1
  std::vector<std::size_t> before(n, n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto at = std::upper_bound(tails.begin(), tails.end(), dated[i].day,
                                     [&dated](long day, std::size_t j) { return day < dated[j].day; });
    if (at != tails.begin()) before[i] = *(at - 1);
    if (at == tails.end()) {
      tails.push_back(i);
    } else {
      *at = i;
    }
  }
  std::vector<bool> kept(n, false);
  for (std::size_t i = tails.empty() ? n : tails.back(); i < n; i = before[i]) kept[i] = true;

  std::vector<MisdatedRecord> found;
  std::size_t lastKept = n;
  for (std::size_t i = 0; i < n; ++i) {
    if (kept[i]) {
      lastKept = i;
      continue;
    }
    MisdatedRecord m{dated[i].record, dated[i].date, dated[i].mileage};
    std::size_t other = lastKept;
    if (other == n || dated[other].day <= dated[i].day) {
      // Not after the one below it, so before the one above it (else it would be kept).
      other = i + 1;
      while (other < n && !kept[other]) ++other;
      m.afterOther = false;
    }
    if (other < n) {
      m.other = dated[other].record;
      m.otherDate = dated[other].date;
      m.otherMileage = dated[other].mileage;
    }
    found.push_back(m);
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.record < b.record; });
  return found;
}

}  // namespace tanvel
