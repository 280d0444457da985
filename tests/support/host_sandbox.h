// A folder of its own for each end-to-end test of vexa-host: the client folder and the per-user
// folder the host is given, and the documents' folders, with shipped files and samples copied in.
#ifndef VEXA_TEST_HOST_SANDBOX_H
#define VEXA_TEST_HOST_SANDBOX_H

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "vexa_host_run.h"

// The shipped files a client folder holds: the ini file, the main settings' local copy, the
// report template, the English general strings and the local settings.
extern const std::initializer_list<const char *> kShippedClientFiles;
// The sample book and its three chapters (resources/samples).
extern const std::initializer_list<const char *> kSampleBookFiles;

// 1 when the text holds the part.
bool has(const std::string &text, const std::string &part);
// How many times the part stands in the text, none overlapping.
size_t countOf(const std::string &text, const std::string &part);
// "" when the runs of the texts stand in the saved document in that order, each after the one
// before; else "no " and the first text not found.
std::string inOrder(const std::string &doc, std::initializer_list<const char *> texts);
// The saved run that holds the text, with its properties: the <run .../> element ("(no run ...)"
// when there is none).
std::string runOf(const std::string &file, const std::string &text);
// What the run printed from the step's line on ("(no step ...)" when it has no such line).
std::string after(const HostRun &r, const std::string &step);
// A script block for the next run of a dialog.
std::string dialog(int number, const std::vector<std::string> &actions);

class HostSandbox : public ::testing::Test {
protected:
    // Makes base, <temp>/<prefix>-<pid>-<test name>, empty, with the folders below it.
    void makeBase(const std::string &prefix, std::initializer_list<const char *> folders);
    // Copies files of the resources folder (or of its sub-folder from) into the folder below base.
    void copyResources(std::initializer_list<const char *> files, const std::string &to,
                       const std::string &from = "") const;
    void TearDown() override { std::filesystem::remove_all(base); }
    // Replaces the first occurrence of from (a fatal failure when there is none).
    static void replace(std::string &text, const std::string &from, const std::string &to);
    // vexa-host on the deliverable, with base/client as client folder and base/appdata as the
    // per-user folder.
    HostRun run(const std::string &script, const std::string &deliverable = "FM2022") const;
    // Files below base/docs and base/out, in the host's form.
    std::string doc(const std::string &name) const { return hostPath(base / "docs" / name); }
    std::string out(const std::string &name) const { return hostPath(base / "out" / name); }
    // A main settings master in a folder of its own.
    std::filesystem::path master() const { return base / "shared" / "VEXA_MainSettings.fm"; }
    // Writes the shipped local settings into base/client, each text replaced by its new text once
    // (a fatal failure when one is missing).
    void writeLocalSettings(const std::vector<std::pair<std::string, std::string>> &changes) const;
    // The changes that give Batch Filter the reader's defaults where the shipped file departs
    // from them: no output folder patterns offered, and the variable import on.
    static const std::vector<std::pair<std::string, std::string>> kBatchReaderDefaults;
    // The main settings' local copy the plug-in keeps below the per-user folder; empty when none.
    std::filesystem::path localCopy() const;
    std::filesystem::path base;
};

#endif
