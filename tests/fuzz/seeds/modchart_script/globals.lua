showOnlyStrums = {1, {2, {3}}}
followXOffset = "12.5"
