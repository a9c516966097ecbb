// Our reader against expat on mutated documents: both must agree on which
// documents are well-formed, and on the events of those that are.

#include <dlfcn.h>
#include <expat.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/olap/xml/reader.h"

namespace olap::xml {
namespace {

// expat is loaded at run time because this folder's test programs link only
// the client API library.
struct Expat {
  decltype(&XML_ParserCreate) ParserCreate;
  decltype(&XML_ParserFree) ParserFree;
  decltype(&XML_SetUserData) SetUserData;
  decltype(&XML_SetElementHandler) SetElementHandler;
  decltype(&XML_SetCharacterDataHandler) SetCharacterDataHandler;
  decltype(&XML_SetStartDoctypeDeclHandler) SetStartDoctypeDeclHandler;
  decltype(&XML_Parse) Parse;
  decltype(&XML_StopParser) StopParser;
  decltype(&XML_GetErrorCode) GetErrorCode;
  decltype(&XML_ErrorString) ErrorString;
  decltype(&XML_GetCurrentByteIndex) GetCurrentByteIndex;

  // nullptr when the library cannot be loaded.
  static const Expat* Load() {
    static const Expat* const loaded = []() -> const Expat* {
      void* library = dlopen("libexpat.so.1", RTLD_NOW | RTLD_LOCAL);
      if (library == nullptr) return nullptr;
      static Expat expat;
      bool complete = true;
      auto bind = [&](auto& function, const char* name) {
        function =
            reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        complete = complete && function != nullptr;
      };
      bind(expat.ParserCreate, "XML_ParserCreate");
      bind(expat.ParserFree, "XML_ParserFree");
      bind(expat.SetUserData, "XML_SetUserData");
      bind(expat.SetElementHandler, "XML_SetElementHandler");
      bind(expat.SetCharacterDataHandler, "XML_SetCharacterDataHandler");
      bind(expat.SetStartDoctypeDeclHandler, "XML_SetStartDoctypeDeclHandler");
      bind(expat.Parse, "XML_Parse");
      bind(expat.StopParser, "XML_StopParser");
      bind(expat.GetErrorCode, "XML_GetErrorCode");
      bind(expat.ErrorString, "XML_ErrorString");
      bind(expat.GetCurrentByteIndex, "XML_GetCurrentByteIndex");
      return complete ? &expat : nullptr;
    }();
    return loaded;
  }
};

// Events as text, the same for both readers: "<name a=[value]>", "</name>",
// and "[text]" for each run of text between two tags.
class EventLog {
 public:
  void Start(std::string_view name) {
    EndTextRun();
    events_ += "<" + std::string(name);
  }
  void AddAttribute(std::string_view name, std::string_view value) {
    events_ += " " + std::string(name) + "=[" + std::string(value) + "]";
  }
  void EndStart() { events_ += ">\n"; }
  void End(std::string_view name) {
    EndTextRun();
    events_ += "</" + std::string(name) + ">\n";
  }
  void Text(std::string_view text) { text_run_ += text; }
  const std::string& Finish() {
    EndTextRun();
    return events_;
  }

 private:
  void EndTextRun() {
    if (!text_run_.empty()) events_ += "[" + text_run_ + "]\n";
    text_run_.clear();
  }
  std::string events_;
  std::string text_run_;
};

struct ByteRange {
  size_t begin;
  size_t end;
};

struct Outcome {
  bool well_formed = false;
  std::string events;
  std::string message;
  size_t offset = 0;
  std::vector<ByteRange> names;  // of start tags and attributes (ours only)
  XML_Error expat_error = XML_ERROR_NONE;
};

class LoggingHandler : public Handler {
 public:
  LoggingHandler(EventLog& log, std::vector<ByteRange>& names) : log_(log), names_(names) {}
  bool StartElement(std::string_view name, std::span<const Attribute> attributes,
                    size_t offset) override {
    log_.Start(name);
    names_.push_back({offset + 1, offset + 1 + name.size()});
    for (const Attribute& attribute : attributes) {
      log_.AddAttribute(attribute.name, attribute.value);
      names_.push_back({attribute.offset, attribute.offset + attribute.name.size()});
    }
    log_.EndStart();
    return true;
  }
  bool EndElement(std::string_view name, size_t) override {
    log_.End(name);
    return true;
  }
  bool Text(std::string_view text, size_t) override {
    log_.Text(text);
    return true;
  }

 private:
  EventLog& log_;
  std::vector<ByteRange>& names_;
};

Outcome ReadOurs(std::string_view document) {
  EventLog log;
  Outcome outcome;
  LoggingHandler handler(log, outcome.names);
  ReadError error;
  outcome.well_formed = Read(document, handler, error) == ReadResult::kOk;
  outcome.events = log.Finish();
  outcome.message = error.message;
  outcome.offset = error.offset;
  return outcome;
}

struct ExpatRun {
  const Expat* expat;
  XML_Parser parser;
  EventLog log;
};

Outcome ReadWithExpat(const Expat& expat, std::string_view document) {
  // The encoding is fixed to UTF-8, as ours is: otherwise expat would take a
  // NUL byte near the start for a sign of UTF-16.
  ExpatRun run{&expat, expat.ParserCreate("UTF-8"), {}};
  expat.SetUserData(run.parser, &run);
  expat.SetElementHandler(
      run.parser,
      [](void* data, const XML_Char* name, const XML_Char** attributes) {
        EventLog& log = static_cast<ExpatRun*>(data)->log;
        log.Start(name);
        for (; *attributes != nullptr; attributes += 2)
          log.AddAttribute(attributes[0], attributes[1]);
        log.EndStart();
      },
      [](void* data, const XML_Char* name) { static_cast<ExpatRun*>(data)->log.End(name); });
  expat.SetCharacterDataHandler(run.parser, [](void* data, const XML_Char* text, int length) {
    static_cast<ExpatRun*>(data)->log.Text(std::string_view(text, static_cast<size_t>(length)));
  });
  // Ours refuses every document type declaration.
  expat.SetStartDoctypeDeclHandler(
      run.parser, [](void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        const ExpatRun& run = *static_cast<ExpatRun*>(data);
        run.expat->StopParser(run.parser, XML_FALSE);
      });
  Outcome outcome;
  outcome.well_formed = expat.Parse(run.parser, document.data(), static_cast<int>(document.size()),
                                    XML_TRUE) == XML_STATUS_OK;
  outcome.events = run.log.Finish();
  if (!outcome.well_formed) {
    outcome.expat_error = expat.GetErrorCode(run.parser);
    outcome.message = expat.ErrorString(outcome.expat_error);
    outcome.offset = static_cast<size_t>(expat.GetCurrentByteIndex(run.parser));
  }
  expat.ParserFree(run.parser);
  return outcome;
}

// Whether `offset` lies in the target of a processing instruction: after
// "<?" and no white space between.
bool InProcessingInstructionTarget(std::string_view document, size_t offset) {
  size_t start = offset;
  while (start > 0 &&
         std::string_view(" \t\r\n<>?").find(document[start - 1]) == std::string_view::npos) {
    --start;
  }
  return start >= 2 && document.substr(start - 2, 2) == "<?";
}

// Where the two readers differ on purpose.
bool IsDeliberateDifference(std::string_view document, const Outcome& ours, const Outcome& theirs) {
  // Ours accepts only version 1.0 and only UTF-8; expat takes any version
  // number, and ignores the declared encoding once the caller has fixed it.
  if (!ours.well_formed && theirs.well_formed) {
    return ours.message.starts_with("unsupported XML version") ||
           ours.message.starts_with("unsupported encoding");
  }
  // The fifth edition of XML 1.0 widened the characters allowed in names
  // (letters of later Unicode versions, among others); ours follows it,
  // expat keeps the earlier tables. Only a fault inside a name counts here,
  // one that ours reported or a processing-instruction target: ours refusing
  // the characters it must is pinned by its own table of malformed documents.
  if (ours.well_formed && !theirs.well_formed && theirs.expat_error == XML_ERROR_INVALID_TOKEN) {
    return InProcessingInstructionTarget(document, theirs.offset) ||
           std::any_of(ours.names.begin(), ours.names.end(), [&](const ByteRange& name) {
             return theirs.offset >= name.begin && theirs.offset < name.end;
           });
  }
  return false;
}

const char* const kSeeds[] = {
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<outline version=\"1\">\n"
    "  <dimension name=\"Year\" dimension-storage=\"dense\" category=\"time\">\n"
    "    <member name=\"Qtr1\" consolidation=\"+\">\n"
    "      <alias table=\"Default\">Quarter 1</alias>\n"
    "      <member name=\"Jan\"/>\n"
    "    </member>\n"
    "  </dimension>\n"
    "</outline>\n",
    "\xEF\xBB\xBF<?xml version='1.0' standalone='yes'?>\r\n<!-- c --><?p d?>"
    "<r a=\"&amp;&#x41;&#10;\" b='q\"\xC3\xA9'>t&lt;&#65;\r<![CDATA[x]]y]]><e/>"
    "<\xC3\xA9 \xE6\x97\xA5='1'>\xF0\x90\x80\x80</\xC3\xA9></r>\n<!-- end -->",
    "<m name='Profit' storage='dynamic-calc'>\n"
    "  <formula>\"Sales\" - \"COGS\";&#13;&#10;IF (x &gt; 1) y; ENDIF</formula>\n"
    "  <comment>Gross &apos;profit&apos; &#x20AC; \xE2\x82\xAC\t!</comment>\n"
    "  <uda>Flow</uda><attribute dimension=\"Caffeinated\">True</attribute>\n"
    "</m>",
    "<a><b><c><d x='1' y=\"2\" z = '3'/></c></b><b/><b>text]]</b></a>",
    "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\" ?><!--x-->\n<root\n  a = 'x&#x9;y'"
    "\tb=\"&lt;&#xD;\r\n\"\r\n><![CDATA[]]><![CDATA[\r\n]]>&#x20AC;&#8364;<k/></root ><?after ?>\n",
    "<r>\r\n\t<x>A &amp; B</x>\r\n\t<y k='v\r\nw\tz'/><!-- --- - --><?pi ?></r>",
};

enum class Mutation {
  kReplaceByte,
  kFlipBit,
  kInsertHighByte,
  kInsertToken,
  kDelete,
  kTruncate,
  kDuplicate,
};

std::string Mutate(const std::string& seed, std::mt19937& random) {
  static const std::string kTokens[] = {
      "<",
      ">",
      "&",
      "]]>",
      "--",
      "\"",
      "'",
      std::string(1, '\0'),
      "\r",
      "\n",
      "\r\n",
      " ",
      "=",
      "/",
      "?>",
      "<?",
      "<!--",
      "-->",
      "<![CDATA[",
      "&#0;",
      "&#x10FFFF;",
      "&amp;",
      "&lt",
      ";",
      "\x80",
      "\xC3",
      "\xFF",
      "\xED\xA0\x80",
      "\xEF\xBF\xBE",
      "\xC3\xA9",
      "]",
      ":",
      "<!DOCTYPE r>",
  };
  std::string document = seed;
  auto position = [&](size_t limit) {
    return std::uniform_int_distribution<size_t>(0, limit)(random);
  };
  switch (static_cast<Mutation>(std::uniform_int_distribution<int>(0, 6)(random))) {
    case Mutation::kReplaceByte:
      if (!document.empty()) {
        document[position(document.size() - 1)] =
            static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
      }
      break;
    case Mutation::kFlipBit:
      if (!document.empty()) {
        document[position(document.size() - 1)] ^=
            static_cast<char>(1 << std::uniform_int_distribution<int>(0, 7)(random));
      }
      break;
    case Mutation::kInsertHighByte:
      document.insert(position(document.size()), 1,
                      static_cast<char>(std::uniform_int_distribution<int>(0x80, 0xFF)(random)));
      break;
    case Mutation::kInsertToken: {
      const std::string& token = kTokens[position(std::size(kTokens) - 1)];
      document.insert(position(document.size()), token);
      break;
    }
    case Mutation::kDelete: {
      const size_t start = position(document.size());
      document.erase(start, position(4));
      break;
    }
    case Mutation::kTruncate:
      document.resize(position(document.size()));
      break;
    case Mutation::kDuplicate: {
      const size_t start = position(document.size());
      const std::string slice = document.substr(start, position(12));
      document.insert(position(document.size()), slice);
      break;
    }
  }
  return document;
}

class ExpatAgreementTest : public testing::Test {
 protected:
  void SetUp() override {
    expat_ = Expat::Load();
    ASSERT_NE(expat_, nullptr) << "libexpat.so.1 cannot be loaded: " << dlerror();
  }

  void Compare(const std::string& document) {
    // An exact-size heap block, so that the sanitizer build catches any read
    // past the end.
    const std::vector<char> copy(document.begin(), document.end());
    const std::string_view view(copy.data(), copy.size());
    const Outcome ours = ReadOurs(view);
    const Outcome theirs = ReadWithExpat(*expat_, view);
    if (IsDeliberateDifference(view, ours, theirs)) return;
    if (ours.well_formed != theirs.well_formed) {
      Disagree(document, ours, theirs);
    } else if (ours.well_formed) {
      ++both_well_formed_;
      if (ours.events != theirs.events) Disagree(document, ours, theirs);
    } else {
      ++both_refused_;
    }
  }

  void Disagree(const std::string& document, const Outcome& ours, const Outcome& theirs) {
    constexpr int kShownAtMost = 10;
    if (++disagreements_ > kShownAtMost) return;
    ADD_FAILURE() << "document " << testing::PrintToString(document) << "\nours: "
                  << (ours.well_formed ? "well-formed"
                                       : ours.message + " at " + std::to_string(ours.offset))
                  << "\nexpat: "
                  << (theirs.well_formed ? "well-formed"
                                         : theirs.message + " at " + std::to_string(theirs.offset))
                  << "\nour events:\n"
                  << ours.events << "expat's events:\n"
                  << theirs.events;
  }

  const Expat* expat_ = nullptr;
  int both_well_formed_ = 0;
  int both_refused_ = 0;
  int disagreements_ = 0;
};

TEST_F(ExpatAgreementTest, OnSeedsAndEveryPrefix) {
  for (const std::string seed : kSeeds) {
    for (size_t length = 0; length <= seed.size(); ++length) Compare(seed.substr(0, length));
  }
  EXPECT_EQ(disagreements_, 0);
}

TEST_F(ExpatAgreementTest, OnEveryByteInLongTextAndValues) {
  // Long runs are scanned in blocks: every byte value at every place of a
  // block, and across the edge of one, must be read as a short run is.
  const std::string run(40, 'x');
  for (int byte = 0; byte < 256; ++byte) {
    for (size_t place : {0, 1, 7, 15, 16, 17, 31, 39}) {
      std::string changed = run;
      changed[place] = static_cast<char>(byte);
      Compare("<a>" + changed + "</a>");
      Compare("<a v=\"" + changed + "\"/>");
      Compare("<a v='" + changed + "'/>");
    }
  }
  EXPECT_EQ(disagreements_, 0);
}

TEST_F(ExpatAgreementTest, OnMutatedDocuments) {
  std::mt19937 random(20240611);
  constexpr int kMutantsPerSeed = 800;
  for (const std::string seed : kSeeds) {
    for (int i = 0; i < kMutantsPerSeed; ++i) {
      std::string document = Mutate(seed, random);
      // A second mutation now and then reaches what one alone cannot.
      if (i % 3 == 0) document = Mutate(document, random);
      Compare(document);
    }
  }
  EXPECT_EQ(disagreements_, 0);
  // Guards against a harness that compares nothing: both outcomes occur.
  EXPECT_GT(both_well_formed_, 500);
  EXPECT_GT(both_refused_, 500);
}

}  // namespace
}  // namespace olap::xml
