#pragma once
// The recorder's command line read with QCommandLineParser: "--gif F" and
// "--gif=F" alike, "--" before a script whose name starts with a dash.
// Needs no QCoreApplication.

#include <QStringList>

#include "recorder/RecorderOptions.h"

// The arguments after the program's name. Throws UsageError.
RecorderOptions ParseRecorderOptions(const QStringList& arguments);
