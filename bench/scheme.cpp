// Applying a colour scheme to the main window: the whole apply (open and index the file,
// decode every picture, dress every control, colour the labels and the glow effects of every
// block control) for each shipped scheme, and the reading of the file alone for comparison.
//
// The schemes are the ones the build draws into the program folder (build/bin/Accessories/
// Faces, found beside this program's folder; TS_PROGRAM_DIR overrides it).

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "interaction/ControlsCollection.h"
#include "platform/ui/Form.h"
#include "views/ColorScheme.h"
#include "views/MainFormLayout.h"
#include "views/SchemeFile.h"

namespace {

using namespace tunesorter;

std::string FacesFolder() {
  if (const char* dir = std::getenv("TS_PROGRAM_DIR"))
    return std::string(dir) + "/Accessories/Faces";
  const auto exe = std::filesystem::read_symlink("/proc/self/exe");
  return (exe.parent_path().parent_path() / "bin" / "Accessories" / "Faces").string();
}

void ApplyToMainWindow(benchmark::State& AState, const char* AScheme) {
  TColorScheme::SetFacesFolder(FacesFolder());
  ui::Form main;
  MainFormLayout::Build(main);
  TControlsCollection::AttachEffects(&main);
  TColorScheme::Apply(main, AScheme);
  if (SchemePictures.MainPlay.IsEmpty()) {
    AState.SkipWithError("the scheme files are missing: build the program folder first");
    return;
  }
  for (auto _ : AState) TColorScheme::Apply(main, AScheme);
}

void ReadSchemeFile(benchmark::State& AState) {
  const std::string path = FacesFolder() + "/Steampunk.mrf";
  const auto wanted = TColorScheme::WantedEntries(false);
  for (auto _ : AState) {
    SchemeFileReader file;
    file.Open(path, wanted);
    std::size_t bytes = 0;
    for (const auto& name : wanted)
      if (auto data = file.ReadData(name)) bytes += data->size();
    benchmark::DoNotOptimize(bytes);
  }
}

BENCHMARK_CAPTURE(ApplyToMainWindow, Steampunk, "Steampunk")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ApplyToMainWindow, Obsidian, "Obsidian")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ApplyToMainWindow, Porcelain, "Porcelain")->Unit(benchmark::kMillisecond);
BENCHMARK(ReadSchemeFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
