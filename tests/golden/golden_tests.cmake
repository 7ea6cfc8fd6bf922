# golden cases
