// Libraries opened when first needed: which name loads, a library or a function that is missing,
// the single attempt and its one report, and a second chance only when the names change.
#include "platform/engine/SdlLibrary.h"
#include "platform/engine/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

// Declared so a table can name it; no library defines it.
extern "C" int hs_test_function_nobody_defines(int);

namespace hs {
namespace {

constexpr const char* kAbsent = "libhs-absent-for-tests.so.0";

struct OpenCase {
  const char* name;
  std::vector<std::string> sonames;
  bool opens;
  const char* errorMentions;  ///< when it does not open
};
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class OpenSharedLibraryTest : public ::testing::TestWithParam<OpenCase> {};

TEST_P(OpenSharedLibraryTest, TriesEachNameInTurn) {
  std::string error = "stale";
  void* handle = OpenSharedLibrary(GetParam().sonames, error);
  EXPECT_EQ(handle != nullptr, GetParam().opens) << error;
  if (GetParam().opens) {
    EXPECT_EQ(error, "");
    EXPECT_NE(FindSharedSymbol(handle, "strlen"), nullptr);
  } else {
    EXPECT_NE(error.find(GetParam().errorMentions), std::string::npos) << error;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, OpenSharedLibraryTest,
    ::testing::Values(OpenCase{"the first name loads", {"libc.so.6"}, true, ""},
                      OpenCase{"a later name loads after a missing one", {kAbsent, "libc.so.6"}, true, ""},
                      OpenCase{"no name loads", {kAbsent}, false, kAbsent},
                      OpenCase{"every failed name is in the reason",
                               {kAbsent, "libhs-second-absent.so.1"},
                               false,
                               "libhs-second-absent.so.1"},
                      OpenCase{"no names at all", {}, false, "no library name"}),
    [](const ::testing::TestParamInfo<OpenCase>& p) {
      std::string n = p.param.name;
      for (char& c : n) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return n;
    });

// clang-format off
#define HS_TEST_C_FUNCTIONS(F) F(, strlen) F(, atoi)
// clang-format on
struct CApi {
  HS_TEST_C_FUNCTIONS(HS_LIBRARY_FUNCTION)
  static void Bind(CApi& api, SymbolBinder& binder) { HS_TEST_C_FUNCTIONS(HS_BIND_LIBRARY_FUNCTION) }
};

// clang-format off
#define HS_TEST_BROKEN_FUNCTIONS(F) F(, strlen) F(, hs_test_function_nobody_defines) F(, atoi)
// clang-format on
struct BrokenApi {
  HS_TEST_BROKEN_FUNCTIONS(HS_LIBRARY_FUNCTION)
  static void Bind(BrokenApi& api, SymbolBinder& binder) {
    HS_TEST_BROKEN_FUNCTIONS(HS_BIND_LIBRARY_FUNCTION)
  }
};

TEST(LazyLibrary, OpensOnFirstUseAndCallsThroughItsTable) {
  LazyLibrary<CApi> library("libc", {"libc.so.6"});
  EXPECT_FALSE(library.tried());
  std::string failure;
  const CApi* api = library.Get(&failure);
  ASSERT_NE(api, nullptr) << library.error();
  EXPECT_TRUE(library.tried());
  EXPECT_EQ(failure, "");
  EXPECT_EQ(api->strlen("jelly"), 5u);
  EXPECT_EQ(api->atoi("90"), 90);
  EXPECT_EQ(library.Get(), api) << "one table for the whole process";
  EXPECT_TRUE(library.Available());
}

TEST(LazyLibrary, AMissingLibraryIsReportedOnceAndNotTriedAgain) {
  LazyLibrary<CApi> library("the test library", {kAbsent});
  std::string first, second;
  EXPECT_EQ(library.Get(&first), nullptr);
  EXPECT_EQ(library.Get(&second), nullptr);
  EXPECT_FALSE(library.Available());
  EXPECT_NE(first.find("the test library could not be loaded"), std::string::npos) << first;
  EXPECT_NE(first.find(kAbsent), std::string::npos) << first;
  EXPECT_EQ(second, "") << "only the attempt that failed reports it, so the caller logs one line";
  EXPECT_EQ(library.error(), first);
}

TEST(LazyLibrary, AMissingFunctionMakesTheWholeTableUnavailable) {
  LazyLibrary<BrokenApi> library("libc", {"libc.so.6"});
  std::string failure;
  EXPECT_EQ(library.Get(&failure), nullptr) << "half a table would crash at the first missing call";
  EXPECT_NE(failure.find("hs_test_function_nobody_defines"), std::string::npos) << failure;
  EXPECT_EQ(failure.find("atoi"), std::string::npos) << "names the missing function, not the next one";
}

TEST(LazyLibrary, NewNamesGiveAnotherChanceAfterAFailure) {
  LazyLibrary<CApi> library("libc", {kAbsent});
  ASSERT_EQ(library.Get(), nullptr);
  library.SetSonamesForTesting({kAbsent, "libc.so.6"});
  EXPECT_FALSE(library.tried());
  EXPECT_EQ(library.error(), "");
  const CApi* api = library.Get();
  ASSERT_NE(api, nullptr) << library.error();
  EXPECT_EQ(api->strlen("rope"), 4u);
  // And back to missing: a back end made from now on sees no library.
  library.SetSonamesForTesting({kAbsent});
  EXPECT_EQ(library.Get(), nullptr);
}

// SDL is what the package depends on: without it nothing that draws, plays or reads input can
// go on, so the first use stops the program with a line saying what to install.
TEST(SdlLibraryDeathTest, WithoutSdlTheProgramStopsSayingWhatToInstall) {
  EXPECT_EXIT(
      {
        SdlLibrary().SetSonamesForTesting({kAbsent});
        Sdl().GetError();
      },
      ::testing::ExitedWithCode(3), "SDL2 could not be loaded.*install SDL2 \\(the package libsdl2-2.0-0\\)");
}

}  // namespace
}  // namespace hs
