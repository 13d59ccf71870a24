// EXPECT_FAILURE: a statement that throws a Failure of a code.
#pragma once

#include <gtest/gtest.h>

#include "core/Failure.h"

// Expects the statement to throw the Failure with the given code.
#define EXPECT_FAILURE(expectedCode, statement)                                      \
  do {                                                                               \
    try {                                                                            \
      statement;                                                                     \
      ADD_FAILURE() << "expected failure " << (expectedCode) << " from " #statement; \
    } catch (const ::tanvel::Failure& failure) {                                     \
      EXPECT_EQ(failure.code, (expectedCode)) << #statement;                         \
    }                                                                                \
  } while (0)
