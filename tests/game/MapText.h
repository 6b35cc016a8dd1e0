#ifndef VORN_TESTS_GAME_MAPTEXT_H
#define VORN_TESTS_GAME_MAPTEXT_H

#include <string>
#include <vector>

// A map file as tests write it: 64 rows of 64 cells, '.' until a test places something.
class MapText
{
public:
  MapText() : rows(64, std::string(64, '.')) {}

  MapText& Set(int column, int row, char cell)
  {
    rows.at(row).at(column) = cell;
    return *this;
  }

  // A row may be given any length, to make files the game does not expect.
  std::string& Row(int row) { return rows.at(row); }

  // The file's bytes, each row followed by lineEnd.
  std::string Text(const std::string& lineEnd = "\n") const
  {
    std::string text;
    for (const std::string& row : rows)
      text += row + lineEnd;
    return text;
  }

private:
  std::vector<std::string> rows;
};

#endif
