// The forecast as an iCalendar file: the line form (escapes, folding at 75 octets, CR
// LF), the events and their UIDs, and a reading of a whole file by Debian's icalendar.
#include "formats/ICalendar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "data/IntervalsFile.h"
#include "support/DataFiles.h"

namespace tanvel {
namespace {

// 2025-03-04 05:06:07 UTC.
constexpr std::int64_t stamp = 1741064767;

std::vector<std::string> physicalLines(const std::string& file) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  for (std::size_t end; (end = file.find("\r\n", begin)) != std::string::npos; begin = end + 2) {
    lines.push_back(file.substr(begin, end - begin));
  }
  EXPECT_EQ(begin, file.size()) << "the file ends in CR LF";
  return lines;
}

bool validUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const std::size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

TEST(ICalendar, TextValuesAreEscaped) {
  const struct {
    std::string text, escaped;
  } cases[] = {
      {"Oil change", "Oil change"},
      {"a\\b;c,d", "a\\\\b\\;c\\,d"},
      {"one\ntwo\r\nthree\rfour", "one\\ntwo\\nthree\\nfour"},
      {"Volvo \xE2\x80\x94 240: ok", "Volvo \xE2\x80\x94 240: ok"},  // colons and UTF-8 stand
  };
  for (const auto& c : cases) EXPECT_EQ(escapedText(c.text), c.escaped) << c.text;
}

TEST(ICalendar, LinesFoldAt75OctetsBetweenCharacters) {
  const std::string eAcute = "\xC3\xA9", euro = "\xE2\x82\xAC", emoji = "\xF0\x9F\x9A\x97";
  const struct {
    std::string name, line, written;
  } cases[] = {
      {"short", "VERSION:2.0", "VERSION:2.0\r\n"},
      {"75 octets stay whole", std::string(75, 'a'), std::string(75, 'a') + "\r\n"},
      {"76 fold once", std::string(76, 'a'), std::string(75, 'a') + "\r\n a\r\n"},
      {"a two-byte character across the cut goes to the next line", std::string(74, 'a') + eAcute,
       std::string(74, 'a') + "\r\n " + eAcute + "\r\n"},
      {"a three-byte one", std::string(73, 'a') + euro + "b", std::string(73, 'a') + "\r\n " + euro + "b\r\n"},
      {"continuations hold 74 after their blank", std::string(75 + 74 + 1, 'a'),
       std::string(75, 'a') + "\r\n " + std::string(74, 'a') + "\r\n a\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(foldedLine(c.line), c.written) << c.name;

  // Long runs of every width of character: no line over 75, each a whole UTF-8 text,
  // and unfolding gives the line back.
  for (const std::string& unit : {std::string("x"), eAcute, euro, emoji, "x" + euro + eAcute + emoji}) {
    std::string line = "DESCRIPTION:";
    for (int i = 0; i < 90; ++i) line += unit;
    const std::string written = foldedLine(line);
    std::string unfolded;
    const std::vector<std::string> lines = physicalLines(written);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_LE(lines[i].size(), 75u);
      EXPECT_TRUE(validUtf8(lines[i])) << i;
      unfolded += i == 0 ? lines[i] : lines[i].substr(1);
      if (i > 0) {
        EXPECT_EQ(lines[i][0], ' ');
      }
    }
    EXPECT_EQ(unfolded, line);
  }
}

TEST(ICalendar, UidsStayWithTheFolderTheLogAndTheService) {
  const CalendarLog log{"/home/me/cars", 3, "Volvo"};
  const std::string uid = eventUid(log, "Oil change");
  EXPECT_EQ(uid.size(), 32u + std::string("@tanvel").size());
  EXPECT_EQ(eventUid(log, "OIL CHANGE  "), uid) << "the same service";
  EXPECT_EQ(eventUid({"/home/me/cars", 3, "Another name"}, "Oil change"), uid) << "the name is no part of it";
  EXPECT_NE(eventUid({"/home/me/cars", 4, "Volvo"}, "Oil change"), uid);
  EXPECT_NE(eventUid({"/home/me/vans", 3, "Volvo"}, "Oil change"), uid);
  EXPECT_NE(eventUid(log, "Oil changes"), uid);
  // The fields cannot run into each other: log 1 of folder "/a3" is not log 31 of "/a".
  EXPECT_NE(eventUid({"/a3", 1, ""}, "x"), eventUid({"/a", 31, ""}, "x"));
}

// A log driven 30 miles a day from 10000 on 2024-01-01, filled up every ten days for a
// year: Oil change on days 0 and 300 (file: 5000 miles, 6 months), Wipers once (file:
// 1 year), Brakes once with no interval (no event).
Forecast sampleForecast(Date today = {2025, 1, 5}) {
  std::vector<NumberedRecord> records;
  auto add = [&records](int day, std::string_view service) {
    NumberedRecord r{static_cast<int>(records.size()) + 1, {}};
    r.record.setMileage(static_cast<float>(10000 + 30 * day));
    r.record.setDate(storedDateText(addDays({2024, 1, 1}, day)));
    r.record.setService(service);
    r.record.setCost(0);
    records.push_back(r);
  };
  for (int day = 0; day <= 360; day += 10) add(day, "Fuel");
  add(0, "Oil change");
  add(300, "oil change");
  add(50, "Wipers");
  add(60, "Brakes, front; rear\\");
  PresetTable presets;
  presets.entry(1) = "Oil change";
  presets.entry(2) = "Brakes, front; rear\\";
  const IntervalsReading file = parseIntervals("Oil change: 5000 miles, 6 months\nWipers: 1 year\n");
  ForecastOptions options;
  options.today = today;
  return forecastLog(records, presets, file.services, options);
}

TEST(ICalendar, OneAllDayEventAServiceWithADay) {
  const Forecast forecast = sampleForecast();
  // The name as the directory holds it: code page 437, blanks after it.
  const CalendarLog log{"/home/me/cars", 1, "Volvo 240 wagon \x81" "ber    "};
  const std::string file = forecastCalendar(forecast, log, stamp);
  const std::vector<std::string> lines = physicalLines(file);
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), 75u) << line;
    EXPECT_TRUE(validUtf8(line)) << line;
  }
  std::string unfolded;
  for (const std::string& line : lines) unfolded += line[0] == ' ' ? line.substr(1) : "\n" + line;
  const auto has = [&unfolded](const std::string& line) { return unfolded.find("\n" + line + "\n") != std::string::npos; };

  EXPECT_EQ(lines.front(), "BEGIN:VCALENDAR");
  EXPECT_EQ(lines.back(), "END:VCALENDAR");
  EXPECT_TRUE(has("VERSION:2.0"));
  EXPECT_TRUE(has("PRODID:-//TANVEL//Service forecast//EN"));
  // Oil change: last at 19000 on day 300 (2024-10-27); due at 24000, which the log's 30
  // miles a day reaches 2025-04-11 from 21100 on 2025-01-05; by time 2025-04-27.
  EXPECT_TRUE(has("DTSTART;VALUE=DATE:20250411"));
  EXPECT_TRUE(has("DTEND;VALUE=DATE:20250412"));
  EXPECT_TRUE(has("SUMMARY:Oil change due \xE2\x80\x94 Volvo 240 wagon \xC3\xBC" "ber"));
  EXPECT_TRUE(has("DESCRIPTION:Set by mileage: due at 24000 miles.\\nBy mileage: every 5000 miles (from "
                  "intervals.txt)\\, due at 24000 miles\\, on 2025-04-11.\\nBy time: every 6 months (from "
                  "intervals.txt)\\, due on 2025-04-27.\\nLast done at 19000 miles\\, last on 2024-10-27.\\nDriving "
                  "rate: 30.0 miles a day over the 360 days from 2024-01-01 to 2024-12-26.\\nMileage on 2025-01-05: "
                  "about 21100."));
  // Wipers: once, on day 50 (2024-02-20), and a year on.
  EXPECT_TRUE(has("DTSTART;VALUE=DATE:20250220"));
  EXPECT_TRUE(has("SUMMARY:Wipers due \xE2\x80\x94 Volvo 240 wagon \xC3\xBC" "ber"));
  EXPECT_EQ(unfolded.find("Brakes"), std::string::npos) << "no day, no event";
  EXPECT_TRUE(has("DTSTAMP:20250304T050607Z"));
  EXPECT_TRUE(has("SEQUENCE:" + std::to_string((stamp - 946684800) / 60)));
  EXPECT_TRUE(has("UID:" + eventUid(log, "Oil change")));
  EXPECT_TRUE(has("TRIGGER:-P6DT15H"));
  EXPECT_TRUE(has("TRIGGER:PT9H"));
  EXPECT_TRUE(has("ACTION:DISPLAY"));

  std::size_t events = 0, alarms = 0;
  for (const std::string& line : lines) {
    events += line == "BEGIN:VEVENT";
    alarms += line == "BEGIN:VALARM";
  }
  EXPECT_EQ(events, 2u);
  EXPECT_EQ(alarms, 4u) << "a week before and on the day";

  // Later, the day moved: the same UIDs and a higher SEQUENCE, whichever way it went.
  const std::string later = forecastCalendar(forecast, log, stamp + 60);
  EXPECT_NE(later.find("SEQUENCE:" + std::to_string((stamp - 946684800) / 60 + 1) + "\r\n"), std::string::npos);

  // Special characters of a service reach the summary escaped.
  Forecast brakes = forecast;
  for (ServiceForecast& f : brakes.services) {
    if (f.preset == 2) f.forecastDay = Date{2025, 6, 1};
  }
  EXPECT_NE(forecastCalendar(brakes, {"/x", 1, ""}, stamp).find("SUMMARY:Brakes\\, front\\; rear\\\\ due\r\n"),
            std::string::npos);
}

// Debian's python3-icalendar reads the file back: every event on its day, the next day
// its end, the summary and description unescaped, and every alarm at the moment it rings
// (the day's midnight and the trigger): 09:00 a week before and on the day, or 09:00 of
// the file's own day for what is overdue.
TEST(ICalendar, DebiansIcalendarReadsEveryEventAndAlarm) {
  if (std::system("/usr/bin/python3 -c 'import icalendar' 2>/dev/null") != 0) {
    GTEST_SKIP() << "python3-icalendar is not installed";
  }
  test::TempFolder folder;
  const std::string read =
      "import datetime, icalendar, sys\n"
      "cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())\n"
      "out = open(sys.argv[2], 'w', encoding='utf-8')\n"
      "print(cal['VERSION'], cal['PRODID'], file=out)\n"
      "for ev in cal.walk('VEVENT'):\n"
      "    start = ev.decoded('DTSTART')\n"
      "    midnight = datetime.datetime.combine(start, datetime.time())\n"
      "    rings = [(midnight + a.decoded('TRIGGER')).isoformat(timespec='minutes') for a in ev.walk('VALARM')]\n"
      "    print(ev['UID'], start.isoformat(), ev.decoded('DTEND').isoformat(), ev['SUMMARY'],\n"
      "          ev.decoded('DTSTAMP').isoformat(), ev['SEQUENCE'], *rings, sep='|', file=out)\n"
      "    print(ev['DESCRIPTION'].splitlines()[1], file=out)\n";
  folder.write("read.py", read);
  const std::string sequence = std::to_string((stamp - 946684800) / 60);
  const CalendarLog log{folder.path(), 1, "Volvo 240 wagon"};
  const auto readBack = [&](const Forecast& forecast) {
    folder.write("forecast.ics", forecastCalendar(forecast, log, stamp));
    EXPECT_EQ(std::system(("cd " + folder.path() + " && /usr/bin/python3 read.py forecast.ics events.txt").c_str()), 0);
    std::vector<std::string> lines;
    std::istringstream in(folder.read("events.txt"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  };
  const std::string head = "2.0 -//TANVEL//Service forecast//EN";
  const std::string stampText = "|2025-03-04T05:06:07+00:00|" + sequence;
  const std::string oil = eventUid(log, "Oil change"), wipers = eventUid(log, "Wipers");
  EXPECT_EQ(readBack(sampleForecast()),
            (std::vector<std::string>{
                head,
                wipers + "|2025-02-20|2025-02-21|Wipers due \xE2\x80\x94 Volvo 240 wagon" + stampText +
                    "|2025-02-13T09:00|2025-02-20T09:00",
                "By mileage: no interval.",
                oil + "|2025-04-11|2025-04-12|Oil change due \xE2\x80\x94 Volvo 240 wagon" + stampText +
                    "|2025-04-04T09:00|2025-04-11T09:00",
                "By mileage: every 5000 miles (from intervals.txt), due at 24000 miles, on 2025-04-11."}));
  // On 2025-04-20 the oil is past its day and the wipers long past theirs: both ring
  // that morning; on the day itself a service is due today.
  EXPECT_EQ(readBack(sampleForecast({2025, 4, 20})),
            (std::vector<std::string>{
                head,
                wipers + "|2025-04-20|2025-04-21|Wipers overdue since 2025-02-20 \xE2\x80\x94 Volvo 240 wagon" +
                    stampText + "|2025-04-20T09:00",
                "By mileage: no interval.",
                oil + "|2025-04-20|2025-04-21|Oil change overdue since 2025-04-11 \xE2\x80\x94 Volvo 240 wagon" +
                    stampText + "|2025-04-20T09:00",
                "By mileage: every 5000 miles (from intervals.txt), due at 24000 miles, on 2025-04-11."}));
  const std::vector<std::string> dueDay = readBack(sampleForecast({2025, 2, 20}));
  ASSERT_EQ(dueDay.size(), 5u);
  EXPECT_NE(dueDay[1].find("|Wipers due today \xE2\x80\x94 Volvo 240 wagon|"), std::string::npos) << dueDay[1];
  EXPECT_EQ(dueDay[1].substr(dueDay[1].size() - 17), "|2025-02-20T09:00");
}

}  // namespace
}  // namespace tanvel
