// What the benchmarks of Qt windows share: the Qt application they run in, offscreen unless QT_QPA_PLATFORM
// names another platform, with the platform's notes about every window it shows kept quiet.
#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

#include <functional>
#include <iostream>

namespace kestrin::bench {

// The offscreen platform says for every window shown that it cannot raise it or hint its size.
inline void quiet_platform(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    std::cerr << qPrintable(qFormatLogMessage(type, context, message)) << '\n';
}

// Runs the benchmarks the command line asks for, reported by `reporter` (the console's where null); `done`
// runs after them, while the application still stands, for what must go before it does.
inline int run_qt_benchmarks(
    int argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr, const std::function<void()>& done = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quiet_platform);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks(reporter);
    if (done)
        done();
    benchmark::Shutdown();
    return 0;
}

} // namespace kestrin::bench
