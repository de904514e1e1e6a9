// A fresh console per test, with everything it prints captured.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/console/Console.h"

class CapturingListener final : public ConsoleOutputListener {
public:
    void OnConsoleOutput(const RefString& text) override
    {
        texts.emplace_back(text.CStr());
        all += text.CStr();
    }
    void Clear()
    {
        texts.clear();
        all.clear();
    }
    std::vector<std::string> texts;
    std::string all;
};

class ConsoleFixture : public ::testing::Test {
protected:
    ConsoleFixture()
    {
        Console::ResetForTesting();
        Console::AddOutputListener(&m_output);
    }
    ~ConsoleFixture() override { Console::ResetForTesting(); }

    // Runs a line and gives what it printed.
    std::string Run(const char* line)
    {
        m_output.Clear();
        Console::ExecuteCommand(line);
        return m_output.all;
    }

    CapturingListener m_output;
};
